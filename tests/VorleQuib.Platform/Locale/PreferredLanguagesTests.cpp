/*
 * Checks how language tags are derived from the POSIX variables and what the system's own list
 * guarantees. The first test answers lookups from a table and so never touches the real
 * environment; the second asserts only what must hold on any machine.
 */
#include "VorleQuib.Platform/Locale/PreferredLanguages.h"
#include "support/Support.h"

#include <map>

using namespace VorleQuib;

TEST(Locale, ReadsThePosixLanguageVariables)
{
    using Environment = std::map<std::string, QString>;
    // With LANGUAGE "pt_BR:pt:en" and LANG "pt_BR.UTF-8" the locale's tag is already listed and is
    // not repeated; with "::nl" and "en_GB" the empty entries vanish and en-GB is appended.
    const struct {
        Environment environment;
        QStringList expected;
    } cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
        {{{"LANGUAGE", "pt_BR:pt:en"}, {"LANG", "pt_BR.UTF-8"}}, {"pt-BR", "pt", "en"}},
        {{{"LC_ALL", "fr_CA.UTF-8"}, {"LC_MESSAGES", "de_AT"}, {"LANG", "it_IT"}}, {"fr-CA"}},
        {{{"LC_MESSAGES", "sr_RS@latin"}, {"LANG", "it_IT"}}, {"sr-RS"}},
        // The POSIX locale has no language, and then the list is not used.
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {}},
        {{{"LANGUAGE", "de"}}, {}},
        {{{"LANGUAGE", "::nl"}, {"LC_ALL", "POSIX"}}, {}},
        {{{"LANGUAGE", "::nl"}, {"LANG", "en_GB"}}, {"nl", "en-GB"}},
        {{}, {}},
    };
    for (const auto& [environment, expected] : cases) {
        // An unset variable is answered with a null string.
        const auto variable = [&](const char* name) {
            const auto found = environment.find(name);
            return found == environment.end() ? QString() : found->second;
        };
        EXPECT_EQ(Locale::FromPosixEnvironment(variable), expected) << expected.join(',').toStdString();
    }
}

TEST(Locale, TheSystemListHasNoEmptyOrRepeatedTags)
{
    const QStringList languages = Locale::PreferredLanguages();
    // Qt treats null and empty strings as equal, so this catches both.
    EXPECT_FALSE(languages.contains(QString()));
    EXPECT_EQ(languages.size(), QSet<QString>(languages.begin(), languages.end()).size());
}
