#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <thread>

namespace platform {

// Spell checking through Enchant with the dictionary of the user's language
// (en_US where there is none for it). Loading a dictionary takes long enough
// to be felt, so it is loaded on a thread of its own (startLoading) and
// handed over between two events of the checker's thread; the text controls
// ask nothing of the checker until it has (isLoaded). Without any dictionary
// every word passes and nothing is suggested. Words added to the dictionary
// go to the user's own word list and are kept across runs; ignored words
// pass for the rest of the run.
class SpellChecker : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxSuggestions = 5;

    // Takes the dictionary of the first of these languages that has one.
    explicit SpellChecker(QStringList languages);
    // Waits for a load in progress, which reads local files only.
    ~SpellChecker() override;

    // The one checker of the process, shared by every text control: the
    // user's language, else en_US.
    static SpellChecker &shared();

    // Starts loading the dictionary on a thread of its own, unless that has
    // begun already; loaded follows once it is in use.
    void startLoading();
    // Whether the loading thread is at work or its result not yet taken over.
    bool isLoading() const { return m_loading.valid() && !m_loaded; }
    // Whether the dictionary has been looked for and handed over, found or not.
    bool isLoaded() const { return m_loaded; }

    // The calls from here on work on the loaded dictionary, and so wait for
    // it when called before it is loaded.

    // Whether a dictionary was found.
    bool isAvailable();
    // The language of the dictionary in use, empty without one.
    QString language();
    bool isCorrect(const QString &word);
    // The dictionary's best replacements, at most kMaxSuggestions.
    QStringList suggestions(const QString &word);
    void addToDictionary(const QString &word);
    void ignore(const QString &word);

signals:
    // The dictionary has been looked for and is in use, if one was found.
    void loaded();
    // A word that was wrong passes from now on.
    void wordAccepted(const QString &word);

private:
    struct Dictionary;

    Dictionary *dictionary();
    // Takes over what the loading thread found; waits for it if need be.
    void finishLoading();
    void waitForLoader();
    // Adds the word to the user's word list, or to this run's only.
    void accept(const QString &word, bool forLaterRuns);

    QStringList m_languages;
    std::unique_ptr<Dictionary> m_dictionary;
    bool m_loaded = false;
    std::thread m_loader;
    std::future<std::unique_ptr<Dictionary>> m_loading;
    // Verdicts by dictionary form: text repeats its words, and the library's
    // check is far slower than a lookup.
    QHash<QString, bool> m_verdicts;
};

} // namespace platform
