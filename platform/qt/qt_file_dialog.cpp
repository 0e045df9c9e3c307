#include "platform/qt/qt_file_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

#include <iterator>

#include "platform/qt/qt_gbk_text.h"

namespace {

// The columns of the file system model in Qt's own dialog.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// A file's size in Chinese units, with one decimal from a kilobyte up ("894 字节", "19.5 千字节").
QString ChineseDataSize(qint64 bytes) {
    if (bytes < 1024) {
        return QString::number(bytes) + QStringLiteral(" \u5B57\u8282");  // 字节
    }
    // 千字节, 兆字节, 吉字节, 太字节
    static const QString kUnits[] = {
        QStringLiteral("\u5343\u5B57\u8282"), QStringLiteral("\u5146\u5B57\u8282"),
        QStringLiteral("\u5409\u5B57\u8282"), QStringLiteral("\u592A\u5B57\u8282")};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // A value that one decimal would round to 1024.0 is written in the next unit.
    while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + kUnits[unit];
}

QString ChineseDate(const QDateTime& when) {
    return QLocale(QLocale::Chinese, QLocale::China).toString(when, QLocale::ShortFormat);
}

// The size and date columns in Chinese: the model writes them in the words of the system's locale ("894
// bytes", "17 Dec 2026").
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files != nullptr) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kSizeColumn) {
                return files->isDir(source) ? QString() : ChineseDataSize(files->size(source));
            }
            if (index.column() == kDateColumn) {
                return ChineseDate(files->lastModified(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Gives the size and date columns of the dialog's details view room for their widest texts, so that no size
// or date is cut short.
void WidenColumns(QTreeView& details) {
    const QFontMetrics metrics(details.font());
    // The item's text margins on both sides, and a little air to the next column.
    const int margins =
        2 * (details.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &details) + 1) + 8;
    const auto widen = [&](int column, const QString& widest) {
        const int width = metrics.horizontalAdvance(widest) + margins;
        if (details.header()->sectionSize(column) < width) {
            details.header()->resizeSection(column, width);
        }
    };
    widen(kSizeColumn, ChineseDataSize(1023LL * 1024 + 921));
    widen(kDateColumn, ChineseDate(QDateTime(QDate(2000, 12, 28), QTime(20, 58))));
}

}  // namespace

QString QtFileDialogService::NameFilterOf(const FileFilter& filter) {
    QString description = GbkToQString(filter.description);
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    description.remove(trailingPatterns);
    description = description.trimmed();
    QStringList patterns;
    for (const QString& pattern :
         QString::fromLatin1(filter.patterns.c_str()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString trimmed = pattern.trimmed();
        patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    if (patterns.isEmpty()) {
        patterns << QStringLiteral("*");
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::unique_ptr<QFileDialog> QtFileDialogService::Build(const FileDialogRequest& request) const {
    auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow());
    const bool save = request.mode == FileDialogMode::kSave;
    if (!request.title.empty()) {
        dialog->setWindowTitle(GbkToQString(request.title));
    }
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog->setFileMode(QFileDialog::AnyFile);
    } else if (request.flags & kFileDialogAllowMultiSelect) {
        dialog->setFileMode(QFileDialog::ExistingFiles);
    } else if (request.flags & kFileDialogFileMustExist) {
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kFileDialogOverwritePrompt));
    // Qt's own dialog speaks Chinese in every column: sizes in Chinese words; the type column, which shows
    // the system's MIME descriptions in the locale's language, is left out.
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->hideColumn(kTypeColumn);
        WidenColumns(*details);
    }
    QStringList nameFilters;
    for (const FileFilter& filter : request.filters) {
        nameFilters << NameFilterOf(filter);
    }
    if (!nameFilters.isEmpty()) {
        dialog->setNameFilters(nameFilters);
        int index =
            request.filterIndex >= 0 && request.filterIndex < nameFilters.size() ? request.filterIndex : 0;
        dialog->selectNameFilter(dialog->nameFilters().value(index));
    }
    // A name typed without an extension takes the one of the filter chosen, as the saved format follows it.
    const auto suffixFor = [request](int index) {
        return QString::fromLatin1(FilterExtension(request, index).c_str());
    };
    dialog->setDefaultSuffix(suffixFor(static_cast<int>(nameFilters.indexOf(dialog->selectedNameFilter()))));
    QFileDialog* shown = dialog.get();
    QObject::connect(shown, &QFileDialog::filterSelected, shown, [shown, suffixFor](const QString& filter) {
        shown->setDefaultSuffix(suffixFor(static_cast<int>(shown->nameFilters().indexOf(filter))));
    });
    if (!request.initialPath.empty()) {
        QFileInfo initial(PathToQString(request.initialPath));
        if (initial.isDir()) {
            dialog->setDirectory(initial.absoluteFilePath());
        } else {
            dialog->setDirectory(initial.absolutePath());
            dialog->selectFile(initial.fileName());
        }
    }
    return dialog;
}

FileDialogResult QtFileDialogService::Show(const FileDialogRequest& request) {
    std::unique_ptr<QFileDialog> dialog = Build(request);
    std::optional<QStringList> chosen;
    if (m_hook) {
        chosen = m_hook(*dialog);
    } else if (dialog->exec() == QDialog::Accepted) {
        chosen = dialog->selectedFiles();
    }
    FileDialogResult result;
    result.filterIndex = request.filterIndex;
    const QStringList filters = dialog->nameFilters();
    if (int index = static_cast<int>(filters.indexOf(dialog->selectedNameFilter())); index >= 0) {
        result.filterIndex = index;
    }
    if (!chosen || chosen->isEmpty()) {
        return result;
    }
    result.accepted = true;
    for (const QString& file : *chosen) {
        result.paths.push_back(
            ChosenPath(QStringToPath(QFileInfo(file).absoluteFilePath()), request, result.filterIndex));
    }
    return result;
}
