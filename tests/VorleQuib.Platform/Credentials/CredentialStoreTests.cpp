#include "VorleQuib.Platform/Credentials/CredentialStore.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(CredentialStore, DecodesBlobsAsTheirWritersStoredThem)
{
    const QByteArray utf16("k\0e\0y\0", 6);
    const struct {
        QByteArray blob;
        const char* text;
    } cases[] = {
        {utf16, "key"},
        {QByteArray("odd\0", 4), "odd"},
        {QByteArray("odd"), "odd"},
        {QByteArray("\0\0 \0", 4), ""},
        {QByteArray("  made-up \n"), "made-up"},
        {QByteArray("\0made-up\0", 9), "made-up"},
    };
    for (const auto& [blob, text] : cases)
        EXPECT_EQ(CredentialStore::DecodeBlob(blob), QString::fromUtf8(text)) << blob.toHex().toStdString();
}

TEST(CredentialStore, ReadsNothingOfAnUnknownName)
{
    EXPECT_FALSE(CredentialStore::ReadGeneric(QStringLiteral("VorleQuib test: no such credential")));
}
