/*
 * Checks that prompt() hands out whatever setPrompt installed, and that nullptr brings in a
 * headless prompt that answers with the caller's default. ScriptedPrompt records what it showed
 * and takes its answers from a list. It is a local object here, so nullptr is installed again
 * before it goes out of scope.
 */
#include "platform/prompt.h"

#include <gtest/gtest.h>

using namespace vxt;

namespace {

TEST(Prompt, HeadlessShowsWithoutBlockingAndAnswersTheDefault)
{
    setPrompt(nullptr);
    EXPECT_TRUE(prompt().message(QStringLiteral("VXT"), QStringLiteral("line")));
    EXPECT_EQ(prompt().ask(QStringLiteral("VXT"), QStringLiteral("Go on?"),
                           {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No),
              Prompt::Answer::No);
}

TEST(Prompt, ScriptedRecordsAndAnswersInTurn)
{
    ScriptedPrompt scripted;
    scripted.answers = {Prompt::Answer::Yes, Prompt::Answer::Cancel};
    setPrompt(&scripted);
    const QList<Prompt::Answer> yesNo {Prompt::Answer::Yes, Prompt::Answer::No};
    EXPECT_EQ(prompt().ask("c", "q1", yesNo, Prompt::Answer::No), Prompt::Answer::Yes);
    // An answer that is not among the buttons, then an empty script: the default.
    EXPECT_EQ(prompt().ask("c", "q2", yesNo, Prompt::Answer::No), Prompt::Answer::No);
    EXPECT_EQ(prompt().ask("c", "q3", yesNo, Prompt::Answer::Yes), Prompt::Answer::Yes);
    EXPECT_TRUE(prompt().message("c", "m"));
    scripted.canShow = false;
    EXPECT_FALSE(prompt().message("c", "hidden"));
    setPrompt(nullptr);
    // Three questions and one message were shown; the message sent while canShow was false is not
    // recorded.
    ASSERT_EQ(scripted.shown.size(), 4);
    EXPECT_EQ(scripted.shown[3].text, QStringLiteral("m"));
}

} // namespace
