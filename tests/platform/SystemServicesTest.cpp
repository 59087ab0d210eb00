/*
 * Exercises the platform services a game calls on: listing folders, opening web addresses,
 * formatting the clock, quitting, and judging whether a network address can reach the internet.
 * Listing, address checks and clock text are static calls, while opening and quitting go through
 * an instance tied to a World. The address tests hand in their own launcher, so no browser starts
 * and the result of a launch can be chosen. LogCapture objects collect the lines that the tests
 * count and search. The time test changes TZ for the whole process and puts it back before its
 * last check.
 */
#include "engine/platform/SystemServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/internal/Reachability.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/TextShape.h"

using engine::LogCapture;
using engine::SystemServices;
using test::TempDir;

TEST(SystemServices, ListsTheFilesMatchingAPatternAsFolderSlashName) {
  TempDir dir;
  for (const char* name :
       {"main.6.com.game.obb", "patch.6.com.game.obb", "notes.txt", ".hidden.obb", "obb", "b.OBB"})
    test::write_bytes(dir.file(name), "x");
  // A folder whose name fits "*.obb" must still be left out, because only files are listed.
  std::filesystem::create_directory(dir.file("folder.obb"));

  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // Matching is case-sensitive, so "*.obb" skips "b.OBB", and the bare name "obb" fails it for
  // want of a dot. Even "*" leaves out the hidden file. Names stand in sorted order because the
  // lists are compared element by element.
  const Case cases[] = {
      {"*.obb", {"main.6.com.game.obb", "patch.6.com.game.obb"}},
      {"main.*", {"main.6.com.game.obb"}},
      {"*.txt", {"notes.txt"}},
      {"*", {"b.OBB", "main.6.com.game.obb", "notes.txt", "obb", "patch.6.com.game.obb"}},
      {"?.OBB", {"b.OBB"}},
      {"*.zip", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> expected;
    for (const auto& n : c.names) expected.push_back(dir.path() + "/" + n);
    EXPECT_EQ(SystemServices::list_files(dir.path(), c.pattern), expected);
  }
}

TEST(SystemServices, ListingAMissingFolderGivesNothingAndSaysWhich) {
  TempDir dir;
  LogCapture log;
  EXPECT_TRUE(SystemServices::list_files(dir.file("Android/obb"), "*.obb").empty());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains(dir.file("Android/obb")));
}

TEST(SystemServices, OpensOnlyHttpAndHttpsAddressesAndLogsEachRefusal) {
  engine::World world;
  std::vector<std::string> launched;
  // The lambda holds launched by reference, so the vector has to outlive the service.
  SystemServices services(world, [&](const std::string& url) {
    launched.push_back(url);
    return true;
  });
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/about", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/A?b=c&d=e#f", true},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:player@example.org", false},
      {"example.org", false},
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"httpx://example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"https://example.org/a;b|c`d`$(e)", true},  // handed on as one argument, never to a shell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Both the launch list and the log start afresh for each case, so the counts below belong to
    // this address alone.
    launched.clear();
    LogCapture log;
    EXPECT_EQ(services.open_url(c.url), c.opened);
    EXPECT_EQ(SystemServices::url_allowed(c.url), c.opened);
    if (c.opened) {
      EXPECT_EQ(launched, std::vector<std::string>{c.url});
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_TRUE(launched.empty());
      // This has to be an ASSERT: with no line logged, indexing lines()[0] below would read past
      // the end.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find("refused"), std::string::npos);
      // The address containing "\n--help" is what tests this: its line break must not split the
      // log entry in two.
      EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(SystemServices, AFailedLaunchIsReportedToTheCaller) {
  engine::World world;
  // The address itself is acceptable, so the false result can only come from the launcher.
  SystemServices services(world, [](const std::string&) { return false; });
  EXPECT_FALSE(services.open_url("https://example.org"));
}

TEST(SystemServices, LocalHourIsBetweenZeroAndTwentyThree) {
  int hour = SystemServices::local_hour();
  EXPECT_GE(hour, 0);
  EXPECT_LE(hour, 23);
}

TEST(SystemServices, DateAndTimeTextIsYearMonthDayHoursMinutesSecondsInLocalTime) {
  const char* old_tz = std::getenv("TZ");
  // The text is copied because setenv may invalidate what getenv returned. After this, old_tz
  // serves only to tell whether TZ was set at all.
  std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::time_t when = 1709622489;  // 2024-03-05 07:08:09 UTC
  EXPECT_EQ(SystemServices::local_date_time(when), "2024-03-05 07:08:09");
  EXPECT_EQ(SystemServices::local_date_time(when, "%H:%M"), "07:08");
  // POSIX counts the offset as what is added to local time to get UTC, so a minus sign means east:
  // 07:08:09 plus 3:30 gives 10:38:09.
  setenv("TZ", "IRST-3:30", 1);  // three and a half hours east
  tzset();
  EXPECT_EQ(SystemServices::local_date_time(when), "2024-03-05 10:38:09");
  // An unset TZ is removed again, not set to an empty string, which the C library treats
  // differently.
  if (old_tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // The current time can't be known in advance, so only its layout is checked.
  EXPECT_TRUE(test::has_shape(SystemServices::local_date_time(), "9999-99-99 99:99:99"));
}

TEST(SystemServices, QuitStopsTheFrameLoop) {
  engine::World world;
  SystemServices* services = engine::install_system_services(world);
  EXPECT_EQ(engine::install_system_services(world), services) << "one per world";
  world.simulate(0.1f);
  const uint64_t frames = world.time().frame_count;
  services->quit();
  EXPECT_TRUE(world.quit_requested());
  // A whole second would normally advance the loop, so an unchanged frame count shows that
  // quitting holds.
  world.simulate(1.0f);
  EXPECT_EQ(world.time().frame_count, frames);
}

TEST(SystemServices, OnlyAddressesThatCanCarryInternetTrafficCountAsAWayOut) {
  struct Case {
    const char* address;
    bool reaches;
  };
  // Private and carrier-shared IPv4 sources count as a way out, since address translation can
  // carry their traffic on. Loopback, link-local, unspecified, documentation, benchmarking,
  // multicast and broadcast addresses do not, nor do IPv6 unique-local ones. An IPv4 address
  // mapped into IPv6 is judged by the IPv4 part, so the two mapped rows differ. Text that does not
  // parse gives false.
  const Case cases[] = {
      {"8.8.4.4", true},
      {"10.0.0.7", true},
      {"172.20.1.1", true},
      {"192.168.1.20", true},
      {"100.64.3.4", true},
      {"127.0.0.1", false},
      {"169.254.10.1", false},
      {"0.0.0.0", false},
      {"192.0.2.2", false},
      {"198.51.100.9", false},
      {"203.0.113.1", false},
      {"198.18.0.1", false},
      {"224.0.0.251", false},
      {"255.255.255.255", false},
      {"2a00:1450:4001::1", true},
      {"2001:db8::2", false},
      {"fd00::2", false},
      {"fe80::1", false},
      {"::1", false},
      {"::ffff:10.1.2.3", true},
      {"::ffff:127.0.0.1", false},
      {"not an address", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::internal::source_reaches_internet(c.address), c.reaches) << c.address;
}
