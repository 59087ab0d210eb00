#pragma once
// What the game asks of the device: the local clock, files in a folder,
// quitting, whether the network is reachable, and opening a web address.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class World;

class SystemServices : public System {
 public:
  // Opens an address that has passed the checks; true when it was handed on.
  using UrlLauncher = std::function<bool(const std::string& url)>;

  // `launcher` empty: the platform's own browser launch (never through a shell).
  explicit SystemServices(World& world, UrlLauncher launcher = {});

  const char* name() const override { return "SystemServices"; }

  static constexpr const char* kDefaultDateTimeFormat = "%Y-%m-%d %H:%M:%S";
  // Local date and time as text, strftime-style format ("2024-03-05 07:08:09" by default).
  static std::string local_date_time(const std::string& format = kDefaultDateTimeFormat);
  static std::string local_date_time(std::time_t when,
                                     const std::string& format = kDefaultDateTimeFormat);
  // Local hour, 0 to 23.
  static int local_hour();

  // Regular files in `dir` whose names match a glob `pattern` ("*.obb"), each
  // as dir + "/" + name exactly, sorted by name. Empty (logged) if `dir` cannot be read.
  static std::vector<std::string> list_files(const std::string& dir, const std::string& pattern);

  // Ends the game after this frame (stored settings are committed first).
  void quit();

  // Whether the device has a route to the internet from an address that can
  // carry traffic there. Asks only the local routing table: no packet is sent
  // and the call does not wait on the network.
  static bool network_reachable();

  // Opens an http or https address in the browser. Anything else is refused
  // with a log line; false when refused or the launch failed.
  bool open_url(const std::string& url);
  // True for well-formed http:// and https:// addresses.
  static bool url_allowed(const std::string& url);

 private:
  World& world_;
  UrlLauncher launcher_;
};

// Adds the services to the world (or returns the ones already there).
SystemServices* install_system_services(World& world, SystemServices::UrlLauncher launcher = {});

}  // namespace engine
