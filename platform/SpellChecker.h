#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Spell checking through Enchant with the dictionary of the user's language
// (en_US where there is none for it). The dictionary is loaded when the
// first word is checked, not before. Without any dictionary every word
// passes and nothing is suggested. Words added to the dictionary go to the
// user's own word list and are kept across runs; ignored words pass for the
// rest of the run.
class SpellChecker : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxSuggestions = 5;

    // Takes the dictionary of the first of these languages that has one.
    explicit SpellChecker(QStringList languages);
    ~SpellChecker() override;

    // The one checker of the process, shared by every text control: the
    // user's language, else en_US.
    static SpellChecker &Shared();

    // Whether a dictionary was found; loads it on the first call.
    bool IsAvailable();
    // Whether the dictionary has been looked for yet.
    bool IsLoaded() const { return m_loaded; }
    // The language of the dictionary in use, empty without one.
    QString Language();
    bool IsCorrect(const QString &word);
    // The dictionary's best replacements, at most kMaxSuggestions.
    QStringList Suggestions(const QString &word);
    void AddToDictionary(const QString &word);
    void Ignore(const QString &word);

signals:
    // A word that was wrong passes from now on.
    void WordAccepted(const QString &word);

private:
    struct Dictionary;

    Dictionary *dictionary();
    // Adds the word to the user's word list, or to this run's only.
    void accept(const QString &word, bool forLaterRuns);

    QStringList m_languages;
    std::unique_ptr<Dictionary> m_dictionary;
    bool m_loaded = false;
    // Verdicts by dictionary form: text repeats its words, and the library's
    // check is far slower than a lookup.
    QHash<QString, bool> m_verdicts;
};

} // namespace platform
