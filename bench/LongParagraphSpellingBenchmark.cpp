// Times spell checking of one very long paragraph in the lyrics area of the
// shown main window (offscreen unless another platform is asked for): about
// 1 MB of words on a single line pasted at the caret, with 5% or 60% of the
// words misspelled or none known at all, and once with checking switched off
// for comparison. For each it gives
//   - the time of the paste event itself,
//   - the longest single turn of the event loop until the whole paragraph
//     is checked, and how long that took,
//   - the time of a keystroke typed at the end of the paragraph afterwards
//     (the key event) and the longest turn that follows it,
// beside the bound of 100 ms for any one turn of the event loop.
//
//   long_paragraph_spelling_benchmark [keystrokes]

#include "main_window/winMain.h"
#include "platform/SpellChecker.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/SpellCheckUnderliner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr qsizetype kParagraphChars = 1024 * 1024;
constexpr double kTurnBoundMs = 100.0;
constexpr qint64 kGiveUpMs = 300'000;

const QStringList kKnownWords = {
    QStringLiteral("the"),   QStringLiteral("rain"),    QStringLiteral("we"),     QStringLiteral("sing"),
    QStringLiteral("in"),    QStringLiteral("night"),   QStringLiteral("song"),   QStringLiteral("and"),
    QStringLiteral("all"),   QStringLiteral("chorus"),  QStringLiteral("verse"),  QStringLiteral("lyrics"),
    QStringLiteral("heart"), QStringLiteral("river"),   QStringLiteral("light"),  QStringLiteral("walking"),
    QStringLiteral("under"), QStringLiteral("neon"),    QStringLiteral("keep"),   QStringLiteral("morning"),
    QStringLiteral("city"),  QStringLiteral("shadow"),  QStringLiteral("golden"), QStringLiteral("dream"),
};

// A made-up word no dictionary knows.
QString unknownWord(std::mt19937 &random)
{
    static const QString consonants = QStringLiteral("bcdfghjklmnpqrstvwxz");
    std::uniform_int_distribution<int> length(6, 10);
    std::uniform_int_distribution<int> letter(0, int(consonants.size()) - 1);
    QString word;
    const int size = length(random);
    for (int i = 0; i < size; ++i)
        word += (i % 3 == 1) ? QChar(u'y') : consonants.at(letter(random));
    return word;
}

// About kParagraphChars of words on one line, that share of them unknown.
QString paragraph(double unknownShare, int &unknownWords)
{
    std::mt19937 random(20261216);
    std::bernoulli_distribution unknown(unknownShare);
    std::uniform_int_distribution<int> known(0, int(kKnownWords.size()) - 1);
    QString text;
    text.reserve(kParagraphChars + 16);
    unknownWords = 0;
    while (text.size() < kParagraphChars) {
        if (unknown(random)) {
            text += unknownWord(random);
            ++unknownWords;
        } else {
            text += kKnownWords.at(known(random));
        }
        text += u' ';
    }
    return text;
}

int flaggedCount(QPlainTextEdit &area)
{
    const auto *underliner = area.findChild<platform::SpellCheckUnderliner *>();
    return underliner ? int(underliner->FlaggedWords().size()) : 0;
}

// A key typed as the writer types it: pressed and released.
void typeKey(QWidget &area, char16_t character)
{
    const int key = character == u' ' ? Qt::Key_Space : Qt::Key_A + (character - u'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(character)));
    QApplication::sendEvent(&area, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(character)));
    QApplication::sendEvent(&area, &release);
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Turns the event loop until done() holds, and gives the longest turn.
template <typename Done>
double longestTurnUntil(Done done, double &totalMs)
{
    QElapsedTimer total;
    total.start();
    double longest = 0;
    do {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, msSince(turn));
    } while (!done() && total.elapsed() < kGiveUpMs);
    totalMs = msSince(total);
    return longest;
}

struct Figures {
    double pasteMs = 0;
    double checkingMs = 0;
    double longestCheckingTurnMs = 0;
    double keystrokeMs = 0;
    double longestKeystrokeTurnMs = 0;
    int flagged = 0;
    int expected = 0;
};

Figures measure(const QString &text, int unknownWords, bool spellChecking, int keystrokes)
{
    winMain window;
    window.show();
    QApplication::processEvents();
    platform::DesktopTextArea &area = *window.txtLyrics();
    area.SetAllowSpellChecking(spellChecking);
    area.setFocus();
    QApplication::processEvents();

    Figures figures;
    figures.expected = spellChecking ? unknownWords : 0;
    QElapsedTimer paste;
    paste.start();
    area.insertPlainText(text);
    figures.pasteMs = msSince(paste);
    figures.longestCheckingTurnMs =
        longestTurnUntil([&] { return flaggedCount(area) >= figures.expected; }, figures.checkingMs);
    figures.flagged = flaggedCount(area);

    // A few more turns so that nothing left over from the paste counts as the keystrokes'.
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    double keyTotal = 0;
    for (int key = 0; key < keystrokes; ++key) {
        QElapsedTimer keyClock;
        keyClock.start();
        typeKey(area, key % 4 == 3 ? u' ' : u'q');
        keyTotal += msSince(keyClock);
        for (int turn = 0; turn < 3; ++turn) {
            QElapsedTimer turnClock;
            turnClock.start();
            QApplication::processEvents();
            figures.longestKeystrokeTurnMs = std::max(figures.longestKeystrokeTurnMs, msSince(turnClock));
        }
    }
    figures.keystrokeMs = keyTotal / std::max(1, keystrokes);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keystrokes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 8;

    platform::SpellChecker &checker = platform::SpellChecker::Shared();
    std::printf("dictionary: %s\n", checker.IsAvailable() ? qPrintable(checker.Language()) : "none");
    std::printf("%-22s %9s %12s %12s %11s %12s %9s\n", "1 MB on one line", "paste ms", "checked in ms",
                "longest turn", "key ms", "longest turn", "flagged");
    const struct {
        const char *name;
        double unknownShare;
        bool spellChecking;
    } cases[] = {
        {"5% misspelled", 0.05, true},
        {"60% misspelled", 0.60, true},
        {"all unknown", 1.0, true},
        {"checking off", 0.60, false},
    };
    bool withinBound = true;
    for (const auto &c : cases) {
        int unknownWords = 0;
        const QString text = paragraph(c.unknownShare, unknownWords);
        const Figures f = measure(text, unknownWords, c.spellChecking, keystrokes);
        std::printf("%-22s %9.1f %12.1f %12.1f %11.1f %12.1f %9d\n", c.name, f.pasteMs, f.checkingMs,
                    f.longestCheckingTurnMs, f.keystrokeMs, f.longestKeystrokeTurnMs, f.flagged);
        withinBound = withinBound && f.pasteMs <= kTurnBoundMs && f.longestCheckingTurnMs <= kTurnBoundMs
                      && f.keystrokeMs <= kTurnBoundMs && f.longestKeystrokeTurnMs <= kTurnBoundMs;
    }
    std::printf("bound: %.0f ms for any one turn of the event loop: %s\n", kTurnBoundMs,
                withinBound ? "kept" : "exceeded");
    return 0;
}
