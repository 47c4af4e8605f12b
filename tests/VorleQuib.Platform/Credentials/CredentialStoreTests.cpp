#include "VorleQuib.Platform/Credentials/CredentialStore.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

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

TEST(CredentialStore, ReadsFromManyThreadsAtOnce)
{
    // As the meters read their keys on the pool. Reads that share a connection race on its last error, and the
    // leak checker of the sanitizer build reports that error's lost strings at exit.
    constexpr int Readers = 16;
    std::latch start(Readers);
    std::vector<std::thread> readers;
    std::atomic<int> found = 0;
    for (int reader = 0; reader < Readers; ++reader)
        readers.emplace_back([&] {
            start.arrive_and_wait();
            for (int read = 0; read < 100; ++read)
                if (CredentialStore::ReadGeneric(QStringLiteral("VorleQuib test: no such credential")))
                    ++found;
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(found, 0);
}
