// The program's help window on Qt: a top-level window with the contents, index, back and forward buttons, an
// index pane (a search field over a list of topics) and a rich-text view of the page. Links are reported, not
// followed, and the view loads nothing: no file, no picture, no network.
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/api/help_window.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// The page view: it resolves no resource, so a page never reads a file or waits on the network.
class QtHelpPageView : public QTextBrowser {
    Q_OBJECT

public:
    explicit QtHelpPageView(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class QtHelpWindow : public QWidget, public HelpWindow {
    Q_OBJECT

public:
    QtHelpWindow();
    ~QtHelpWindow() override;

    void SetHandler(HelpWindowHandler* handler) override { m_handler = handler; }
    void ShowPage(std::string_view title, std::string_view html, std::string_view anchor) override;
    void SetHistoryState(bool canGoBack, bool canGoForward) override;
    void ShowIndexPane(std::string_view word) override;
    void SetTopics(const std::vector<std::string>& labels) override;
    void Present() override;
    bool IsShown() const override { return isVisible(); }

    // For tests: the title of the page shown (UTF-16), the view, the pane's parts.
    QString PageTitle() const { return m_title; }
    QtHelpPageView* PageView() const { return m_view; }
    QLineEdit* SearchField() const { return m_search; }
    QListWidget* TopicList() const { return m_topics; }
    bool IsIndexPaneShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseTopic();
    // Alt+Left and Alt+Right: back and forward; true when the key was one of them.
    bool HistoryKey(const QKeyEvent& key);

    HelpWindowHandler* m_handler = nullptr;
    QString m_title;
    QtHelpPageView* m_view = nullptr;
    QWidget* m_pane = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_topics = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
};
