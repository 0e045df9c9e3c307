/*
 * Builds the help window and turns clicks, links, typing and keys into calls on a handler; it
 * picks no page or topic by itself. Pages, topics and the history state come in through ShowPage,
 * SetTopics and SetHistoryState, as GBK text where there is text, and are held as QString inside.
 * The enabled state of the back and forward buttons is the only record of the history here, and
 * both the buttons and the Alt keys obey it. While no handler is set, these actions are dropped.
 */
#include "platform/qt/qt_help_window.h"

#include <QApplication>
#include <QTextCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/qt_gbk_text.h"

namespace {

// "ZOLT98帮助"
const QString kWindowTitle = QStringLiteral("ZOLT98\u5E2E\u52A9");

}  // namespace

QtHelpPageView::QtHelpPageView(QWidget* parent) : QTextBrowser(parent) {
    // A click on a link then only emits anchorClicked; otherwise the view would try to load the
    // target as its new source.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setObjectName(QStringLiteral("HelpPage"));
}

QVariant QtHelpPageView::loadResource(int, const QUrl&) {
    return {};
}

QtHelpWindow::QtHelpWindow() {
    setWindowTitle(kWindowTitle);
    setObjectName(QStringLiteral("HelpWindow"));
    // Without this, a help window left open would keep the application running after the last
    // other window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("\u76EE\u5F55(&C)"), this);  // 目录
    auto* index = new QPushButton(QStringLiteral("\u7D22\u5F15(&I)"), this);     // 索引
    m_back = new QPushButton(QStringLiteral("\u540E\u9000(&B)"), this);          // 后退
    m_forward = new QPushButton(QStringLiteral("\u524D\u8FDB(&F)"), this);       // 前进
    for (QPushButton* button : {contents, index, m_back, m_forward}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_pane = new QWidget(this);
    auto* paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("\u641C\u5BFB(&S):"), m_pane);  // 搜寻
    m_search = new QLineEdit(m_pane);
    m_search->setObjectName(QStringLiteral("HelpSearch"));
    label->setBuddy(m_search);
    m_topics = new QListWidget(m_pane);
    m_topics->setObjectName(QStringLiteral("HelpTopics"));
    paneLayout->addWidget(label);
    paneLayout->addWidget(m_search);
    paneLayout->addWidget(m_topics, 1);
    // Hidden explicitly, so showing the window does not show the pane with it; ShowIndexPane does
    // that.
    m_pane->hide();

    m_view = new QtHelpPageView(this);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_pane);
    splitter->addWidget(m_view);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 520});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(760, 560);

    // The connections read m_handler when they fire, so SetHandler may set, replace or clear it at
    // any time after construction.
    connect(contents, &QPushButton::clicked, this, [this] {
        if (m_handler != nullptr) {
            m_handler->OnContents();
        }
    });
    connect(index, &QPushButton::clicked, this, [this] {
        if (m_handler != nullptr) {
            m_handler->OnIndex();
        }
    });
    const auto back = [this] {
        if (m_handler != nullptr && m_back->isEnabled()) {
            m_handler->OnBack();
        }
    };
    const auto forward = [this] {
        if (m_handler != nullptr && m_forward->isEnabled()) {
            m_handler->OnForward();
        }
    };
    connect(m_back, &QPushButton::clicked, this, back);
    connect(m_forward, &QPushButton::clicked, this, forward);
    connect(m_view, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (m_handler != nullptr) {
            m_handler->OnLink(QStringToGbk(url.toString()));
        }
    });
    // textEdited reports only the user's typing. The setText in ShowIndexPane does not come back
    // as a search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_handler != nullptr) {
            m_handler->OnSearchText(QStringToGbk(text));
        }
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ChooseTopic(); });
    connect(m_topics, &QListWidget::itemActivated, this, [this] { ChooseTopic(); });
    // Keys go to the child with the focus first, so the window's own keyPressEvent would see
    // Alt+Left too late, or not at all.
    m_search->installEventFilter(this);
    m_view->installEventFilter(this);
    m_topics->installEventFilter(this);
}

QtHelpWindow::~QtHelpWindow() = default;

void QtHelpWindow::ShowPage(std::string_view title, std::string_view html, std::string_view anchor) {
    m_title = GbkToQString(title);
    setWindowTitle(kWindowTitle + QStringLiteral(" - ") + m_title);
    m_view->setHtml(GbkToQString(html));
    // The page must be set before this point, because the anchor is looked up in the document now
    // shown. An empty anchor means the top of the page.
    if (anchor.empty()) {
        m_view->moveCursor(QTextCursor::Start);
        m_view->ensureCursorVisible();
    } else {
        m_view->scrollToAnchor(GbkToQString(anchor));
    }
}

void QtHelpWindow::SetHistoryState(bool canGoBack, bool canGoForward) {
    m_back->setEnabled(canGoBack);
    m_forward->setEnabled(canGoForward);
}

// The pane is shown before it takes the focus, which a hidden field cannot hold. The word is
// selected so that typing replaces it. The topic list is left as it is; SetTopics fills it.
void QtHelpWindow::ShowIndexPane(std::string_view word) {
    m_pane->show();
    m_search->setText(GbkToQString(word));
    m_search->selectAll();
    m_search->setFocus();
}

bool QtHelpWindow::IsIndexPaneShown() const {
    // Also false while the whole window is hidden, even if the pane was opened earlier.
    return m_pane->isVisible();
}

// A topic's row is its index in `labels`, and that number is what OnTopicChosen receives. The
// first row is made current so that Enter works at once; an empty list has current row -1, which
// ChooseTopic ignores.
void QtHelpWindow::SetTopics(const std::vector<std::string>& labels) {
    m_topics->clear();
    for (const std::string& label : labels) {
        m_topics->addItem(GbkToQString(label));
    }
    if (m_topics->count() > 0) {
        m_topics->setCurrentRow(0);
    }
}

void QtHelpWindow::Present() {
    // Over a modal dialog the window must take input too: it is made modal itself while it shows.
    if (!isVisible()) {
        // A change of modality takes effect only when a window is next shown, so it is chosen
        // while this one is hidden.
        QWidget* modal = QApplication::activeModalWidget();
        setWindowModality(modal != nullptr && modal != this ? Qt::ApplicationModal : Qt::NonModal);
    }
    show();
    raise();
    activateWindow();
}

void QtHelpWindow::ChooseTopic() {
    const int row = m_topics->currentRow();
    if (m_handler != nullptr && row >= 0) {
        m_handler->OnTopicChosen(row);
    }
}

bool QtHelpWindow::HistoryKey(const QKeyEvent& key) {
    if (key.modifiers() != Qt::AltModifier || (key.key() != Qt::Key_Left && key.key() != Qt::Key_Right)) {
        return false;
    }
    QPushButton* button = key.key() == Qt::Key_Left ? m_back : m_forward;
    // click() takes the same path as the mouse. With the button disabled nothing happens, but the
    // key still counts as handled and does not reach the page view.
    if (button->isEnabled()) {
        button->click();
    }
    return true;
}

bool QtHelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // Alt+Left and Alt+Right go back and forward wherever the focus is (the page view would take them for a
    // history of its own).
    if (event->type() == QEvent::KeyPress && HistoryKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    // Up and down in the search field move through the topics.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_topics->count() > 0) {
            // Clamped, not wrapped: with 5 topics, Down on row 4 gives 5 and stays at 4, and Up on
            // row 0 stays at 0. With no current row (-1), Down selects row 0.
            const int row = std::clamp(m_topics->currentRow() + (key == Qt::Key_Up ? -1 : 1), 0,
                                       m_topics->count() - 1);
            m_topics->setCurrentRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtHelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closing only hides the window, as it is not set to delete itself; the page and topics
        // are still there at the next Present.
        close();
        return;
    }
    if (HistoryKey(*event)) {
        return;
    }
    QWidget::keyPressEvent(event);
}
