// Times spell checking of one very long paragraph in the lyrics area of the
// shown main window (offscreen unless another platform is asked for): about
// 1 MB of words on a single line pasted at the caret, with 5% or 60% of the
// words misspelled or none known at all, and once with checking switched off
// for comparison. For each it gives
//   - the time of the paste event itself;
//   - the first turn of the event loop after it, in which the editor lays
//     out and paints the paragraph, then the longest of the later turns
//     until the whole paragraph is checked, and how long that took;
//   - "Ignore" on a misspelled word in view: the call, and the longest turn
//     until the rest of the paragraph is checked again;
//   - for keystrokes typed at the end of the paragraph afterwards, the mean
//     key event (the editor lays the paragraph out again in it), the mean
//     first turn after it (the editor paints) and the longest later turn;
// beside the bound of 100 ms for any one turn of the event loop that the
// checking adds. The caret does not blink, so that its repaints of the
// paragraph do not fall into turns at random.
//
//   long_paragraph_spelling_benchmark [keystrokes]

#include "main_window/winMain.h"
#include "platform/spelling/SpellCheckUnderliner.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/DesktopTextArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextEdit>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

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
    return underliner ? int(underliner->flaggedWords().size()) : 0;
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

// The durations of the turns of the event loop until done() holds.
template <typename Done>
std::vector<double> turnsUntil(Done done)
{
    QElapsedTimer total;
    total.start();
    std::vector<double> turns;
    do {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        turns.push_back(msSince(turn));
    } while (!done() && total.elapsed() < kGiveUpMs);
    return turns;
}

double longestAfterFirst(const std::vector<double> &turns)
{
    return turns.size() > 1 ? *std::max_element(turns.cbegin() + 1, turns.cend()) : 0.0;
}

struct Figures {
    double pasteMs = 0;
    double firstTurnMs = 0;
    double longestLaterTurnMs = 0;
    double checkingMs = 0;
    double keyMs = 0;
    double keyFirstTurnMs = 0;
    double keyLongestLaterTurnMs = 0;
    double repaintMs = 0;
    double ignoreMs = 0;
    double ignoreLongestTurnMs = 0;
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
    area.ensureCursorVisible();
    figures.pasteMs = msSince(paste);
    const std::vector<double> checking = turnsUntil([&] { return flaggedCount(area) >= figures.expected; });
    figures.firstTurnMs = checking.front();
    figures.longestLaterTurnMs = longestAfterFirst(checking);
    for (const double turn : checking)
        figures.checkingMs += turn;
    figures.flagged = flaggedCount(area);

    // A few more turns so that nothing left over from the paste counts as the keystrokes'.
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    QElapsedTimer repaint;
    repaint.start();
    area.viewport()->repaint();
    figures.repaintMs = msSince(repaint);
    for (int key = 0; key < keystrokes; ++key) {
        QElapsedTimer keyClock;
        keyClock.start();
        typeKey(area, key % 4 == 3 ? u' ' : u'q');
        figures.keyMs += msSince(keyClock) / keystrokes;
        int turnsLeft = 4;
        const std::vector<double> after = turnsUntil([&] { return --turnsLeft == 0; });
        figures.keyFirstTurnMs += after.front() / keystrokes;
        figures.keyLongestLaterTurnMs = std::max(figures.keyLongestLaterTurnMs, longestAfterFirst(after));
    }
    // "Ignore" on the first misspelled word in view, as its menu does it.
    if (spellChecking) {
        const QList<QTextEdit::ExtraSelection> drawn = area.extraSelections();
        const auto *underliner = area.findChild<platform::SpellCheckUnderliner *>();
        const auto words = underliner->flaggedWords();
        const auto word = drawn.isEmpty() ? words.cend()
                                          : std::find_if(words.cbegin(), words.cend(), [&](const auto &flagged) {
                                                return flagged.position == drawn.first().cursor.selectionStart();
                                            });
        if (word != words.cend()) {
            const int before = flaggedCount(area);
            QElapsedTimer ignoreClock;
            ignoreClock.start();
            platform::SpellChecker::shared().ignore(word->text);
            figures.ignoreMs = msSince(ignoreClock);
            // Far more turns than checking the paragraph again takes.
            int turnsLeft = 2000;
            const std::vector<double> after = turnsUntil([&] { return --turnsLeft == 0; });
            if (flaggedCount(area) >= before)
                std::printf("the ignored word is still flagged\n");
            figures.ignoreLongestTurnMs = *std::max_element(after.cbegin(), after.cend());
        }
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    const int keystrokes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 8;

    platform::SpellChecker &checker = platform::SpellChecker::shared();
    std::printf("dictionary: %s\n", checker.isAvailable() ? qPrintable(checker.language()) : "none");
    std::printf("%-16s %8s %9s %9s %10s %8s %8s %9s %9s %8s %9s %8s\n", "1 MB, one line", "paste", "1st turn",
                "later max", "checked in", "repaint", "key", "1st turn", "later max", "ignore", "later max",
                "flagged");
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
    for (const auto &c : cases) {
        int unknownWords = 0;
        const QString text = paragraph(c.unknownShare, unknownWords);
        const Figures f = measure(text, unknownWords, c.spellChecking, keystrokes);
        std::printf("%-16s %8.1f %9.1f %9.1f %10.1f %8.1f %8.1f %9.1f %9.1f %8.1f %9.1f %8d\n", c.name, f.pasteMs,
                    f.firstTurnMs, f.longestLaterTurnMs, f.checkingMs, f.repaintMs, f.keyMs, f.keyFirstTurnMs,
                    f.keyLongestLaterTurnMs, f.ignoreMs, f.ignoreLongestTurnMs, f.flagged);
    }
    std::printf("all times in ms; bound: %.0f ms for the checking's own work in one turn. A turn in which the\n"
                "editor repaints the paragraph (an underline in view came or went) takes about what the\n"
                "repaint column gives, with checking on or off.\n",
                kTurnBoundMs);
    return 0;
}
