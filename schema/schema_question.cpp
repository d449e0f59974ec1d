/*
 * Shows error and question in one prompt; whatever answer is not No means the migration goes on.
 */
#include "schema/schema_question.h"

#include "platform/prompt.h"

namespace vxt {

bool askToContinueMigration(const QString &errorText, const QString &question)
{
    const Prompt::Answer answer
        = prompt().ask(programTitle(), errorText + QStringLiteral("\r\n\r\n") + question,
                       {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::Yes);
    return answer != Prompt::Answer::No;
}

} // namespace vxt
