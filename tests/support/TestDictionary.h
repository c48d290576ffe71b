#pragma once

#include <QString>
#include <QStringList>

// The words the spell checker of every test process knows.
inline const QStringList kTestDictionaryWords = {
    QStringLiteral("a"),     QStringLiteral("all"),   QStringLiteral("and"),         QStringLiteral("chorus"),
    QStringLiteral("don't"), QStringLiteral("in"),    QStringLiteral("lyrics"),      QStringLiteral("night"),
    QStringLiteral("rain"),  QStringLiteral("sing"),  QStringLiteral("rock'n'roll"), QStringLiteral("song"),
    QStringLiteral("the"),   QStringLiteral("verse"), QStringLiteral("we"),
};

// Gives the test process a configuration folder of its own holding a small
// dictionary of kTestDictionaryWords for en_US and the process's language,
// so tests depend on no installed dictionary and never touch the user's own
// word list. Runs before anything reads the user's configuration folder.
void useTestDictionary(const QString &configFolder);
