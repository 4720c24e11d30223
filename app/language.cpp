#include "language.h"

#include "savestate/words/words.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <utility>

namespace velkarn::app {

namespace {

// The core's seam over the same catalog: the core asks by the English text alone.
class CoreCatalog final : public savestate::words::Catalog {
public:
    CoreCatalog(const QTranslator& translator, QString language) : translator_(translator), language_(std::move(language)) {}

    std::string language() const override { return language_.toStdString(); }

    std::string find(std::string_view text) const override
    {
        const std::string source(text);
        return translator_.translate("velkarn", source.c_str()).toStdString();
    }

    std::string findCounted(std::string_view one, std::string_view, std::int64_t n) const override
    {
        const std::string source(one);
        const auto count = static_cast<int>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<int>::max()));
        return translator_.translate("velkarn", source.c_str(), nullptr, count).toStdString();
    }

private:
    const QTranslator& translator_;
    QString language_;
};

} // namespace

// The catalog made from the .po files has no contexts; the program's texts are asked for in
// "velkarn", and any other context is Qt's own, for Qt's catalog to answer.
QString ProgramTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    if (qstrcmp(context, "velkarn") != 0)
        return {};
    return QTranslator::translate("", sourceText, disambiguation, n);
}

Language::Language(const QString& folder, const QString& language)
{
    if (language.isEmpty())
        return;
    auto program = std::make_unique<ProgramTranslator>();
    if (!program->load(QStringLiteral("velkarn_") + language, folder))
        return;
    name_ = language;
    program_ = std::move(program);
    qt_ = std::make_unique<QTranslator>();
    if (!qt_->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qt_.reset();
    savestate::words::use(std::make_shared<CoreCatalog>(*program_, language));
}

Language::~Language()
{
    if (program_)
        savestate::words::use(nullptr);
}

void Language::install() const
{
    if (program_)
        QCoreApplication::installTranslator(program_.get());
    if (qt_)
        QCoreApplication::installTranslator(qt_.get());
}

QString catalogFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velkarn/translations");
}

} // namespace velkarn::app
