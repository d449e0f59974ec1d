#pragma once

#include "platform/failure.h"

#include <QString>
#include <QtGlobal>
#include <exception>
#include <type_traits>

namespace vxt::loader {

// The title of the loader's message boxes.
inline const QString LoaderCaption = QStringLiteral("Hoistar_VXT");

// A box with an OK button and the loader's title; nothing else happens.
void showLoaderMessage(const QString &text);

// The loader's routines keep a step code, 99 until a step fails, and report their own
// failures (a message box, seldom a log line). This is their one boundary: body(code) runs
// with the code at 99; an exception inside it goes to onFailure(code reached, failure text
// "number, description") and the failure value is returned.
template<typename OnFailure, typename Body>
auto runLoaderRoutine(std::invoke_result_t<Body &, qint16 &> failureValue, OnFailure &&onFailure,
                      Body &&body) -> std::invoke_result_t<Body &, qint16 &>
{
    qint16 code = 99;
    try {
        return body(code);
    } catch (const Failure &error) {
        onFailure(code, error.number() + QStringLiteral(", ") + error.description());
    } catch (const std::exception &error) {
        onFailure(code, QStringLiteral("0, ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        onFailure(code, QStringLiteral("0, Unknown failure"));
    }
    return failureValue;
}

} // namespace vxt::loader
