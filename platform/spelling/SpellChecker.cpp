/*
 * Wraps an Enchant dictionary in a checker whose loading runs on a worker thread. startLoading
 * runs a packaged task that builds the Dictionary there and posts finishLoading back to the
 * checker's own thread; finishLoading takes the result from the future, joins the thread and emits
 * loaded. Every lookup goes through dictionary(), which finishes the load on the spot if it has
 * not happened yet, blocking until the worker is done. Verdicts are cached by dictionary form, and
 * accepting a word removes the cached verdicts it can change before wordAccepted is emitted.
 */
#include "platform/spelling/SpellChecker.h"

#include "platform/spelling/SpellingWords.h"

#include <QCoreApplication>
#include <QLocale>

#include <enchant.h>

namespace platform {

namespace {

// The installed dictionaries are Hunspell's. Asked first, it spares looking
// through the other providers; they stay behind it for a language it lacks.
const char *const kFirstProvider = "hunspell";

} // namespace

// The library's broker and the dictionary it gave; both freed together.
struct SpellChecker::Dictionary {
    EnchantBroker *broker = nullptr;
    EnchantDict *dict = nullptr;
    QString language;

    // Tries the languages in order, asking Hunspell first for each, and the first tag whose
    // dictionary the broker hands out wins. With none, dict stays null and language stays empty,
    // which finishLoading treats as having no dictionary.
    explicit Dictionary(const QStringList &languages)
        : broker(enchant_broker_init())
    {
        for (const QString &candidate : languages) {
            const QByteArray tag = candidate.toUtf8();
            enchant_broker_set_ordering(broker, tag.constData(), kFirstProvider);
            if (enchant_broker_dict_exists(broker, tag.constData())) {
                dict = enchant_broker_request_dict(broker, tag.constData());
                if (dict) {
                    language = candidate;
                    return;
                }
            }
        }
    }

    // The dictionary is handed back to its broker before the broker itself is freed.
    ~Dictionary()
    {
        if (dict)
            enchant_broker_free_dict(broker, dict);
        enchant_broker_free(broker);
    }

    // Copies are ruled out, since two of them would free the same broker and dictionary.
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;
};

SpellChecker::SpellChecker(QStringList languages)
    : m_languages(std::move(languages))
{
}

SpellChecker::~SpellChecker()
{
    waitForLoader();
}

// Built on the first call and kept for the life of the process; its languages are the locale's
// name, such as en_GB, and then en_US.
SpellChecker &SpellChecker::shared()
{
    static SpellChecker checker({QLocale().name(), QStringLiteral("en_US")});
    return checker;
}

// The languages are copied into the task, so the worker never reads the checker's members. The
// future is taken before the task moves into the thread, and the queued finishLoading runs on the
// checker's own thread.
void SpellChecker::startLoading()
{
    if (m_loaded || m_loading.valid())
        return;
    std::packaged_task<std::unique_ptr<Dictionary>()> load(
        [languages = m_languages] { return std::make_unique<Dictionary>(languages); });
    m_loading = load.get_future();
    m_loader = std::thread([this, load = std::move(load)]() mutable {
        load();
        QMetaObject::invokeMethod(this, &SpellChecker::finishLoading, Qt::QueuedConnection);
    });
    // The process's exit destroys the statics of the libraries the loader
    // opened, in whichever thread; the loader must be done before it begins.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QObject::destroyed, this, &SpellChecker::waitForLoader);
}

// Once joined, the thread is no longer joinable, so later calls from the destructor or from the
// application's destruction do nothing.
void SpellChecker::waitForLoader()
{
    if (m_loader.joinable())
        m_loader.join();
}

// Returns at once when a load has already finished, as happens with the queued call after
// dictionary() finished the load directly. get() blocks until the worker has built the Dictionary,
// and a Dictionary without dict is dropped, leaving m_dictionary null.
void SpellChecker::finishLoading()
{
    if (m_loaded)
        return;
    std::unique_ptr<Dictionary> result = m_loading.get();
    waitForLoader();
    m_loaded = true;
    if (result->dict)
        m_dictionary = std::move(result);
    emit loaded();
}

// Finishes a pending load on the spot, so the first lookup made before loaded blocks its thread
// until the worker is done.
SpellChecker::Dictionary *SpellChecker::dictionary()
{
    if (!m_loaded) {
        startLoading();
        finishLoading();
    }
    return m_dictionary.get();
}

bool SpellChecker::isAvailable()
{
    return dictionary() != nullptr;
}

QString SpellChecker::language()
{
    Dictionary *loaded = dictionary();
    return loaded ? loaded->language : QString();
}

// Without a dictionary every word passes. Example: "teh" checked twice reaches the library only
// the first time; the second answer comes from m_verdicts.
bool SpellChecker::isCorrect(const QString &word)
{
    Dictionary *loaded = dictionary();
    if (!loaded)
        return true;
    const QString form = dictionaryForm(word);
    const auto known = m_verdicts.constFind(form);
    if (known != m_verdicts.cend())
        return *known;
    const QByteArray utf8 = form.toUtf8();
    // A failing check (a negative result) flags nothing.
    const bool correct = enchant_dict_check(loaded->dict, utf8.constData(), utf8.size()) <= 0;
    m_verdicts.insert(form, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word)
{
    Dictionary *loaded = dictionary();
    if (!loaded)
        return {};
    const QByteArray utf8 = dictionaryForm(word).toUtf8();
    size_t count = 0;
    // At most kMaxSuggestions entries are copied before the library's list is freed.
    char **found = enchant_dict_suggest(loaded->dict, utf8.constData(), utf8.size(), &count);
    QStringList suggestions;
    for (size_t i = 0; i < count && suggestions.size() < kMaxSuggestions; ++i)
        suggestions.append(QString::fromUtf8(found[i]));
    if (found)
        enchant_dict_free_string_list(loaded->dict, found);
    return suggestions;
}

void SpellChecker::addToDictionary(const QString &word)
{
    accept(word, true);
}

void SpellChecker::ignore(const QString &word)
{
    accept(word, false);
}

void SpellChecker::accept(const QString &word, bool forLaterRuns)
{
    Dictionary *loaded = dictionary();
    if (!loaded)
        return;
    const QString form = dictionaryForm(word);
    const QByteArray utf8 = form.toUtf8();
    // Enchant's add writes to the personal word list, while add_to_session lasts only as long as
    // this dictionary is open.
    if (forLaterRuns)
        enchant_dict_add(loaded->dict, utf8.constData(), utf8.size());
    else
        enchant_dict_add_to_session(loaded->dict, utf8.constData(), utf8.size());
    // Once the word passes, the library may pass its capitalised and
    // upper-case forms too; every other verdict stands.
    QString capitalised = form;
    // Example: when the form is "qt", the cached verdicts of "qt", "Qt" and "QT" are cleared.
    if (!capitalised.isEmpty())
        capitalised[0] = capitalised[0].toUpper();
    for (const QString &passing : {form, capitalised, form.toUpper()})
        m_verdicts.remove(passing);
    emit wordAccepted(form);
}

} // namespace platform
