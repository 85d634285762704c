#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <openssl/evp.h>

// A publisher's Ed25519 key pair, made afresh, that signs lists as the publishing script does:
// Base64 of the signature of the exact bytes.
class TUpdateSigner
{
public:
    TUpdateSigner() : fKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    // Base64 of the raw 32-byte public key, as the setting Main/UpdatePublicKey holds it.
    QString publicKey() const
    {
        QByteArray raw(32, '\0');
        size_t length = raw.size();
        if (!fKey || EVP_PKEY_get_raw_public_key(
                         fKey.get(), reinterpret_cast<unsigned char *>(raw.data()), &length) != 1)
            return QString();
        raw.truncate(static_cast<qsizetype>(length));
        return QString::fromLatin1(raw.toBase64());
    }

    QByteArray sign(const QByteArray &list) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                              &EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t length = signature.size();
        if (!fKey || !context ||
            EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, fKey.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()),
                           &length, reinterpret_cast<const unsigned char *>(list.data()),
                           static_cast<size_t>(list.size())) != 1)
            return QByteArray();
        signature.truncate(static_cast<qsizetype>(length));
        return signature.toBase64() + '\n';
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> fKey;
};
