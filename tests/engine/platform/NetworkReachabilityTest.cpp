// NetworkReachabilityTest.cpp: the reachability setting picks the answer, and only real network interfaces count.
#include "engine/platform/NetworkReachability.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks how the platform settings file selects a reachability answer and which interface flags
// and addresses count as a connection. The settings tests put a file into AssetFiles, capture the
// log, build the answer and reduce it to a word that can be compared, so each case covers both the
// choice and the errors reported. The interface test passes hand-made socket addresses straight to
// carriesTraffic, so its result does not depend on the network of the machine that runs it.
std::vector<std::string> errorLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
}

/// "system", "reachable" or "unreachable": what kind of answer came back.
std::string answerKind(const std::shared_ptr<NetworkReachability>& answer) {
    // A dynamic_cast of a null pointer yields null, so an empty answer passes both casts and ends
    // as "null" instead of crashing.
    if (dynamic_cast<const SystemNetworkReachability*>(answer.get())) return "system";
    if (const auto* fixed = dynamic_cast<const FixedNetworkReachability*>(answer.get())) {
        return fixed->reachable() ? "reachable" : "unreachable";
    }
    return answer ? "other" : "null";
}

TEST(NetworkReachabilityTest, TheSettingChoosesTheAnswer) {
    struct Case {
        const char* file;  // nullptr: no settings file
        const char* answer;
        const char* problem;  // nullptr: nothing logged
    };
    const std::vector<Case> cases{
        {nullptr, "system", nullptr},
        {R"({"reachability": "system"})", "system", nullptr},
        {R"({"reachability": "reachable"})", "reachable", nullptr},
        {R"({"reachability": "unreachable"})", "unreachable", nullptr},
        {"{}", "system", nullptr},
        {R"({"reachability": "Reachable"})", "system",
         R"(settings/platform.json: reachability: expected "system", "reachable" or "unreachable", got "Reachable")"},
        {R"({"reachability": true})", "system", "settings/platform.json: reachability: expected \"system\""},
        {R"({"reachability": null})", "system", "got null"},
        {"{\n  \"reachability\": \"reachable\"\n", "system", "settings/platform.json:3:"},
        {"", "system", "settings/platform.json:1:1:"},
        {R"(["reachable"])", "system", "settings/platform.json: expected an object, got a list"},
        {R"({"reachability": "unreachable", "reachability": "reachable"})", "system", "given twice"},
        {R"({"reachability": "unreachable", "reachabilty": "reachable"})", "unreachable",
         "settings/platform.json: \"reachabilty\": unknown setting"},
    };
    for (const Case& c : cases) {
        AssetFiles files;
        if (c.file) files.addFile(platformSettingsPath, c.file);
        // The capture starts before the answer is built and lasts for one case, so errors from
        // earlier cases cannot leak in.
        const LogCapture log;
        EXPECT_EQ(answerKind(makeNetworkReachability(files)), c.answer) << (c.file ? c.file : "(no file)");
        if (c.problem) {
            // ElementsAre with a single matcher also demands exactly one error line, so a problem
            // reported twice fails.
            EXPECT_THAT(errorLines(log), ElementsAre(HasSubstr(c.problem))) << (c.file ? c.file : "(no file)");
        } else {
            EXPECT_THAT(errorLines(log), IsEmpty()) << (c.file ? c.file : "(no file)");
        }
    }
}

TEST(NetworkReachabilityTest, TheShippedSettingsAskTheMachine) {
    // The real asset folder is read here, so a shipped file that forces a fixed answer or logs an
    // error fails the test.
    const AssetFiles files(SIXREALMS_ASSET_DIR);
    const LogCapture log;
    EXPECT_EQ(answerKind(makeNetworkReachability(files)), "system");
    EXPECT_THAT(errorLines(log), IsEmpty());
}

sockaddr_in ipv4(const char* text) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // inet_pton returns 1 only for well-formed text. The check is an EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    EXPECT_EQ(::inet_pton(AF_INET, text, &address.sin_addr), 1) << text;
    return address;
}

sockaddr_in6 ipv6(const char* text) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    EXPECT_EQ(::inet_pton(AF_INET6, text, &address.sin6_addr), 1) << text;
    return address;
}

TEST(NetworkReachabilityTest, OnlyAnUpRunningOutsideInterfaceWithAnAddressCarriesTraffic) {
    const sockaddr_in lan = ipv4("192.168.1.20");
    const sockaddr_in6 global = ipv6("2001:db8::20");
    const sockaddr_in6 linkLocal = ipv6("fe80::1");
    // AF_PACKET is the Linux family for link-layer addresses, which interface listings contain
    // beside the IP ones.
    sockaddr hardware{};
    hardware.sa_family = AF_PACKET;
    // Socket calls pass every address family as a sockaddr, whose family field tells the reader
    // which structure is really there. The pointers refer to the locals above, which outlive the
    // cases.
    const auto* lanAddress = reinterpret_cast<const sockaddr*>(&lan);
    const auto* globalAddress = reinterpret_cast<const sockaddr*>(&global);
    const auto* linkLocalAddress = reinterpret_cast<const sockaddr*>(&linkLocal);
    constexpr unsigned int live = IFF_UP | IFF_RUNNING;

    struct Case {
        const char* what;
        unsigned int flags;
        const sockaddr* address;
        bool carries;
    };
    // The refused cases each change one thing from an accepted one: loopback adds a flag, the next
    // two drop IFF_UP or IFF_RUNNING, and the rest swap the address. A null address needs its own
    // case because getifaddrs may list an interface without one.
    const std::vector<Case> cases{
        {"IPv4 on a live interface", live, lanAddress, true},
        {"global IPv6 on a live interface", live, globalAddress, true},
        {"IPv4 on loopback", live | IFF_LOOPBACK, lanAddress, false},
        {"IPv4 on an interface that is down", IFF_RUNNING, lanAddress, false},
        {"IPv4 on an interface without carrier", IFF_UP, lanAddress, false},
        {"only a link-local IPv6 address", live, linkLocalAddress, false},
        {"only a hardware address", live, &hardware, false},
        {"no address at all", live, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemNetworkReachability::carriesTraffic(c.flags, c.address), c.carries) << c.what;
    }
}

}  // namespace
}  // namespace engine
