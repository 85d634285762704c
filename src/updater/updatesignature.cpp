/*
 * Checks the publisher's Ed25519 signature over the update list with OpenSSL. The constructor
 * trims and strictly Base64-decodes the key text once and sorts it into Missing (blank), Malformed
 * (not Base64, not 32 bytes, or refused by OpenSSL) or Usable. verifies then rebuilds the OpenSSL
 * key from the stored bytes on every call, strips blanks from the signature, demands exactly 64
 * decoded bytes and runs a one-shot verification over the whole list. Every failure on the way
 * yields false rather than an error.
 */
#include "updatesignature.h"

#include <memory>
#include <openssl/evp.h>

namespace
{

// Ed25519 public keys are 32 raw bytes and signatures 64, so both sizes are checked before OpenSSL
// sees the bytes.
constexpr qsizetype rawKeyBytes = 32;
constexpr qsizetype signatureBytes = 64;

// Strict Base64: a character outside the alphabet makes the text no Base64 at all.
QByteArray fromBase64(const QByteArray &text)
{
    // The decoding result tests false on any error; an empty array then stands for every failure,
    // and no caller needs to tell it from empty input, since neither size check accepts zero
    // bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QByteArray withoutBlanks(QByteArray text)
{
    // Only space, tab, CR and LF are dropped, so a signature wrapped over lines still decodes; any
    // other stray character makes the strict decoding fail.
    text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return text;
}

using TKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Holds null when OpenSSL refuses the bytes; callers test the pointer rather than catching an
// error.
TKey ed25519Key(const QByteArray &raw)
{
    return TKey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char *>(raw.data()),
                                            static_cast<size_t>(raw.size())),
                &EVP_PKEY_free);
}

} // namespace

TUpdateSignature::TUpdateSignature(const QString &publicKey)
{
    const QString text = publicKey.trimmed();
    // Blank after trimming leaves fKeyState at Missing, so an unset key is told apart from a bad
    // one.
    if (text.isEmpty())
        return;
    // toLatin1 turns any other character into "?", which no Base64 holds.
    fRawKey = fromBase64(text.toLatin1());
    // The key is built here only to test it and is freed at once; verifies builds it again from
    // fRawKey. Even 32 decoded bytes count as Malformed if OpenSSL refuses them.
    fKeyState = fRawKey.size() == rawKeyBytes && ed25519Key(fRawKey) ? TKeyState::Usable
                                                                     : TKeyState::Malformed;
}

bool TUpdateSignature::verifies(const QByteArray &list, const QByteArray &signature) const
{
    // keyState, not this result, tells "no usable key" apart from "bad signature".
    if (fKeyState != TKeyState::Usable)
        return false;
    const QByteArray raw = fromBase64(withoutBlanks(signature));
    // A signature decoding to 63 or 65 bytes, or failing to decode at all, is refused here without
    // calling OpenSSL.
    if (raw.size() != signatureBytes)
        return false;
    // A null key or context makes the && chain below yield false without calling the verify
    // functions.
    const TKey key = ed25519Key(fRawKey);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself: no digest is named, the whole list goes in at once.
    return key && context &&
           EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(raw.data()),
                            static_cast<size_t>(raw.size()),
                            reinterpret_cast<const unsigned char *>(list.data()),
                            static_cast<size_t>(list.size())) == 1;
}
