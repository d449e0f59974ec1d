#pragma once

#include "platform/failure.h"

#include <QString>
#include <QtGlobal>
#include <exception>
#include <type_traits>
#include <utility>

namespace vxt {

// The one place where a procedure catches its failures: it writes the error log line with the
// procedure's source and the step it reached, and hands back the procedure's failure value.
//
//   bool ToEnableIPDGroup(int group)
//   {
//       return runProcedure(procedureSource(u"ToEnableIPDGroup"), false, [&](qint16 &step) {
//           step = 1;
//           ...
//           return true;
//       });
//   }

// Error log sources: "ERROR_" + procedure, "U_DatabaseERROR_" + store member,
// "UMailERROR_" + mail member.
QString procedureSource(QStringView name);
QString databaseSource(QStringView member);
QString mailSource(QStringView member);

// The message of a caught failure: its number, ", " and its description.
QString failureMessage(const std::exception &error);

// True for a statement refused because the database connection is gone: the connection
// reports its loss and its return once, so no line is written for each such failure.
bool isConnectionLoss(const std::exception &error);

// Writes the error log line of a caught failure (for procedures that catch on their own,
// e.g. to restore a saved copy before they return).
void logFailure(const QString &source, qint16 step, const std::exception &error);
void logUnknownFailure(const QString &source, qint16 step);
// Writes an error log line with a finished message; never fails its caller.
void logFailureMessage(const QString &source, qint16 step, const QString &message);

// Runs body(step) with a step counter that starts at 0. A vxt::Failure or any other exception
// is logged under the source with the step reached, and failureValue is returned.
template<typename Body>
auto runProcedure(const QString &source, std::invoke_result_t<Body &, qint16 &> failureValue,
                  Body &&body) -> std::invoke_result_t<Body &, qint16 &>
{
    qint16 step = 0;
    try {
        return body(step);
    } catch (const std::exception &error) {
        logFailure(source, step, error);
    } catch (...) {
        logUnknownFailure(source, step);
    }
    return failureValue;
}

// The same for a procedure without a result.
template<typename Body> void runProcedure(const QString &source, Body &&body)
{
    qint16 step = 0;
    try {
        body(step);
    } catch (const std::exception &error) {
        logFailure(source, step, error);
    } catch (...) {
        logUnknownFailure(source, step);
    }
}

// The same, for procedures whose log line puts its own context around the failure:
// describe(failure) gives the message, where failure is the number, ", " and the description.
template<typename Describe, typename Body>
auto runDescribedProcedure(const QString &source,
                           std::invoke_result_t<Body &, qint16 &> failureValue, Describe &&describe,
                           Body &&body) -> std::invoke_result_t<Body &, qint16 &>
{
    qint16 step = 0;
    try {
        return body(step);
    } catch (const std::exception &error) {
        if (!isConnectionLoss(error))
            logFailureMessage(source, step, describe(failureMessage(error)));
    } catch (...) {
        logFailureMessage(source, step, describe(QStringLiteral("0, Unknown failure")));
    }
    return failureValue;
}

template<typename Describe, typename Body>
void runDescribedProcedure(const QString &source, Describe &&describe, Body &&body)
{
    qint16 step = 0;
    try {
        body(step);
    } catch (const std::exception &error) {
        if (!isConnectionLoss(error))
            logFailureMessage(source, step, describe(failureMessage(error)));
    } catch (...) {
        logFailureMessage(source, step, describe(QStringLiteral("0, Unknown failure")));
    }
}

// The statement runners' line: source "ERROR_myEXECUTE_SQL", step 0, message
// "myEXECUTE_SQL, error_code=" number ", " description ", SQL=" statement, with every literal
// of the statement masked so that no password or digest reaches the log.
void logStatementFailure(const std::exception &error, const QString &sql);

// The statement with the content of every string literal ('...', E'...', $tag$...$tag$)
// replaced by "***".
QString maskSqlLiterals(const QString &sql);

} // namespace vxt
