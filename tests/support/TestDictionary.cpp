/*
 * Points XDG_CONFIG_HOME at the given folder and writes enchant's hunspell dictionary and ordering
 * files there. The words come from kTestDictionaryWords, written for en_US and for the current
 * locale's language.
 */
#include "TestDictionary.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // A file that cannot be opened ends the process with qFatal rather than leaving a partial
    // dictionary.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

} // namespace

void useTestDictionary(const QString &configFolder)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
    const QString enchant = configFolder + QStringLiteral("/enchant");
    const QString hunspell = enchant + QStringLiteral("/hunspell");
    QDir().mkpath(hunspell);

    // TRY lists the letters the checker may change when it makes suggestions.
    const QString affixes = QStringLiteral("SET UTF-8\nTRY esiarntolcdugmphbyfvkwz'\nWORDCHARS '\n");
    // A .dic file starts with its word count, then one word per line: here 15, followed by the 15
    // words.
    const QString words = QString::number(kTestDictionaryWords.size()) + u'\n' + kTestDictionaryWords.join(u'\n') + u'\n';
    // "*:hunspell" makes hunspell the provider for any language not listed after it.
    QString ordering = QStringLiteral("*:hunspell\n");
    QStringList languages = {QStringLiteral("en_US")};
    // The C locale is skipped, and a locale already listed, such as en_US, is not written twice.
    if (QLocale().language() != QLocale::C && !languages.contains(QLocale().name()))
        languages.append(QLocale().name());
    for (const QString &language : languages) {
        writeFile(hunspell + u'/' + language + QStringLiteral(".aff"), affixes);
        writeFile(hunspell + u'/' + language + QStringLiteral(".dic"), words);
        // The checker's own dictionary before any other installed for the language.
        ordering += language + QStringLiteral(":hunspell\n");
    }
    writeFile(enchant + QStringLiteral("/enchant.ordering"), ordering);
}
