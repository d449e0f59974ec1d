#pragma once

#include <QString>

namespace vxt {

// A secret kept at rest in a table (the mail account password): sealed with a random key
// that lives in a file of the program folder, readable by the owner only and made on first
// use. The sealed form is the prefix followed by the base64 of the nonce and the cipher text.
// The key never leaves this file's functions.

inline constexpr const char SealedSecretPrefix[] = "#SBX1#";
// The key file, under the program folder.
inline constexpr const char SecretKeyFileName[] = "secret_box.key";

// The sealed form of the text, under a fresh nonce. Throws vxt::Failure when the key cannot
// be read or made.
QString sealSecret(const QString &plain);

// True when the stored value is in the sealed form.
bool isSealedSecret(const QString &stored);

// The text a stored value stands for: a sealed value opened, any other value unchanged.
// Throws vxt::Failure when a sealed value does not open with the key (another key, or
// changed).
QString openSecret(const QString &stored);

} // namespace vxt
