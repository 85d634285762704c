#pragma once

#include <QByteArray>
#include <QString>

// The publisher's Ed25519 signature over the update list. The list names each file's digest,
// so the signature is what vouches for the files, whatever the connection was.
class TUpdateSignature
{
public:
    enum class TKeyState { Missing, Malformed, Usable };

    // publicKey: the setting Main/UpdatePublicKey, Base64 of the raw 32-byte public key.
    explicit TUpdateSignature(const QString &publicKey);

    TKeyState keyState() const { return fKeyState; }
    // True when signature (Base64, blanks and line breaks allowed) is the key's signature of
    // exactly these bytes.
    bool verifies(const QByteArray &list, const QByteArray &signature) const;

private:
    QByteArray fRawKey;
    TKeyState fKeyState = TKeyState::Missing;
};
