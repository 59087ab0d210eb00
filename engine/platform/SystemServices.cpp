/*
 * Wraps device services for the game: clock text, folder listings, quitting, a network check and
 * opening web addresses. The clock, listing, network and address checks are static and keep no
 * state, while quitting and opening an address use the world and the launcher held by the
 * instance. An address goes through url_allowed before the launcher sees it, so a custom launcher
 * receives only addresses that passed. Failures come back as empty results or false rather than as
 * errors to catch.
 */
#include "engine/platform/SystemServices.h"

#include <fnmatch.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/internal/Reachability.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxUrlLength = 4096;  // characters; longer is not an address anyone types

bool starts_with_nocase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool platform_open_url(const std::string& url) {
  // Hands the address to the desktop's or the phone's own opener as one argument.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log::warn("open_url: the browser could not be started for " + url + " (" + SDL_GetError() + ")");
  return false;
}

}  // namespace

SystemServices::SystemServices(World& world, UrlLauncher launcher)
    : world_(world), launcher_(launcher ? std::move(launcher) : UrlLauncher(platform_open_url)) {}

std::string SystemServices::local_date_time(const std::string& format) {
  return local_date_time(std::time(nullptr), format);
}

std::string SystemServices::local_date_time(std::time_t when, const std::string& format) {
  if (format.empty()) return {};
  std::tm local{};
  localtime_r(&when, &local);
  std::string out(64, '\0');
  // strftime returns 0 both for a full buffer and for a format that yields no text, so the retries
  // are bounded: sizes run 64, 128 and so on to 8192, then the result is empty.
  for (int attempt = 0; attempt < 8; ++attempt) {
    size_t n = std::strftime(out.data(), out.size(), format.c_str(), &local);
    if (n > 0) {
      out.resize(n);
      return out;
    }
    out.resize(out.size() * 2);  // too small (or a format that writes nothing)
  }
  return {};
}

int SystemServices::local_hour() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour;
}

std::vector<std::string> SystemServices::list_files(const std::string& dir,
                                                    const std::string& pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    log::warn("list_files: cannot read the folder \"" + dir + "\" (" + ec.message() + ")");
    return out;
  }
  // A failed increment sets `ec` and turns the iterator into the end one, so the loop stops and
  // the names gathered so far are still returned.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // Kept apart from `ec` so that one entry whose type can't be read is skipped without being
    // reported as a broken listing.
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    // FNM_PERIOD makes a leading dot need an explicit match: "*.obb" skips ".old.obb".
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) out.push_back(dir + "/" + name);
  }
  if (ec) log::warn("list_files: stopped reading \"" + dir + "\" (" + ec.message() + ")");
  std::sort(out.begin(), out.end());
  return out;
}

void SystemServices::quit() {
  world_.request_quit();
}

bool SystemServices::network_reachable() {
  // One usable family is enough; IPv6 is asked only when IPv4 gives no usable source.
  for (int family : {AF_INET, AF_INET6}) {
    std::string source = internal::route_source_address(family);
    if (!source.empty() && internal::source_reaches_internet(source)) return true;
  }
  return false;
}

bool SystemServices::url_allowed(const std::string& url) {
  size_t host;
  if (starts_with_nocase(url, "https://"))
    host = 8;
  else if (starts_with_nocase(url, "http://"))
    host = 7;
  else
    return false;
  if (url.size() <= host || url.size() > kMaxUrlLength || url[host] == '/') return false;
  // Spaces and control characters do not belong in an address.
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Unsigned, so UTF-8 bytes from 0x80 up aren't taken for control characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool SystemServices::open_url(const std::string& url) {
  if (!url_allowed(url)) {
    // Shown on one line, shortened, with control characters as '?'.
    std::string shown = url.substr(0, 200);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    log::warn("open_url: refused \"" + shown +
              "\": only http:// and https:// addresses are opened");
    return false;
  }
  return launcher_(url);
}

SystemServices* install_system_services(World& world, SystemServices::UrlLauncher launcher) {
  if (SystemServices* s = world.system<SystemServices>()) return s;
  return world.add_system(std::make_unique<SystemServices>(world, std::move(launcher)));
}

}  // namespace engine
