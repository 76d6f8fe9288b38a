/*
 * Checks the command-byte filter on plain byte strings, and again through TCommandTextValidator on
 * a QLineEdit, for both typed keys and a clipboard paste. The widget test needs a running
 * QApplication for its widgets and clipboard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "app/controls.h"
#include "workspace/text_helpers.h"

namespace {

TEST(RemoveCommandBreakers, DropsTheBytesThatWouldEndOrSplitABoardCommand) {
    struct Case {
        std::string text;
        std::string alsoForbidden;
        std::string kept;
    };
    // The cases cover each breaker, the extra separator, two breakers together at the end, CR LF
    // inside a text and an empty text.
    const Case cases[] = {
        {"Lum", "", "Lum"},
        {"a%b", ",", "ab"},
        {"c,d", ",", "cd"},
        {"$SD1", ",", "SD1"},
        {"x\r\ny", "", "xy"},
        {"Pierre;Marie", ";", "PierreMarie"},
        {"869.45%$", "", "869.45"},
        {"Vol \xC3\xA9t\xC3\xA9", ",", "Vol \xC3\xA9t\xC3\xA9"},  // other bytes kept as they are
        {"", ",", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveCommandBreakers(c.text, c.alsoForbidden), c.kept);
    }
}

TEST(CommandTextValidator, TypedAndPastedTextLoseTheForbiddenCharactersOnly) {
    QLineEdit edit;
    edit.setValidator(new TCommandTextValidator(QStringLiteral(","), &edit));
    edit.show();
    // keyClicks sends each character as its own key event, so each one meets the validator as it
    // is typed.
    QTest::keyClicks(&edit, QStringLiteral("a%b,c$d"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));

    QApplication::clipboard()->setText(QStringLiteral("x,%y\r\nz"));
    edit.setCursorPosition(2);
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("abxyzcd"));
    // Pasting at position 2 of "abcd" inserts the filtered "xyz" and leaves the cursor after it,
    // at 2 + 3.
    EXPECT_EQ(edit.cursorPosition(), 5);
}

}  // namespace
