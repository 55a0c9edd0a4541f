#include "frontend/platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "frontend/platform/fonts.h"

namespace varl::platform {

namespace {

// Qt's translation of its own texts for Simplified Chinese (Debian: qt6-translations-l10n).
constexpr const char* kQtTranslation = "qtbase_zh_CN";

// The kinds of entries the file dialog's type column names, which that translation lacks (their
// context is newer than it): without these the dialog says "Folder" among Chinese texts.
class FileKindTranslator : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        struct Kind {
            const char* source;
            const char* chinese;
        };
        static constexpr Kind kKinds[] = {
            {"Folder", "文件夹"}, {"File Folder", "文件夹"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"},
            {"Alias", "快捷方式"}, {"Unknown", "未知"},
        };
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        for (const Kind& k : kKinds)
            if (qstrcmp(source, k.source) == 0) return QString::fromUtf8(k.chinese);
        return {};
    }
};

}  // namespace

std::vector<std::string> prepare_application() {
    static std::vector<std::string> failed;
    static bool prepared = false;
    if (prepared) return failed;
    prepared = true;
    failed = load_fonts();
    QApplication::setFont(chrome_font());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(kQtTranslation), folder))
        QCoreApplication::installTranslator(translator);
    else
        failed.push_back((folder + "/" + kQtTranslation + ".qm").toStdString());
    QCoreApplication::installTranslator(new FileKindTranslator(QCoreApplication::instance()));
    return failed;
}

}  // namespace varl::platform
