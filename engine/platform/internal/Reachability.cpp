/*
 * Decides whether this device could reach the internet by looking at the source address the system
 * would pick. route_source_address gets that address as text from a connected datagram socket, and
 * source_reaches_internet parses such text and tests it against address ranges. The two share no
 * state, so the range rules can be exercised with any address and no network.
 */
#include "engine/platform/internal/Reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace engine::internal {
namespace {

bool in_v4(uint32_t a, uint32_t net, int bits) {
  uint32_t mask = bits == 0 ? 0 : ~uint32_t(0) << (32 - bits);
  return (a & mask) == (net & mask);
}

uint32_t v4(int a, int b, int c, int d) {
  return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

bool v4_reaches_internet(uint32_t a) {
  struct Block {
    uint32_t net;
    int bits;
  };
  // Ranges that never carry internet traffic; private ranges do, through NAT.
  static const Block kNever[] = {
      {v4(0, 0, 0, 0), 8},        // "this network"
      {v4(127, 0, 0, 0), 8},      // loopback
      {v4(169, 254, 0, 0), 16},   // link-local: no DHCP answer
      {v4(192, 0, 0, 0), 24},     // protocol assignments
      {v4(192, 0, 2, 0), 24},     // documentation
      {v4(198, 18, 0, 0), 15},    // benchmarking labs
      {v4(198, 51, 100, 0), 24},  // documentation
      {v4(203, 0, 113, 0), 24},   // documentation
      {v4(224, 0, 0, 0), 4},      // multicast
      {v4(240, 0, 0, 0), 4},      // reserved and broadcast
  };
  for (const Block& b : kNever)
    if (in_v4(a, b.net, b.bits)) return false;
  return true;
}

bool v6_reaches_internet(const uint8_t* a) {
  // The mask keeps the top three bits, so first bytes 0x20 to 0x3f pass; loopback ::1, link-local
  // fe80:: and unique-local fd00:: all fail here.
  if ((a[0] & 0xe0) != 0x20) return false;  // only global unicast (2000::/3) reaches out
  if (a[0] == 0x20 && a[1] == 0x01 && a[2] == 0x0d && a[3] == 0xb8) return false;  // 2001:db8::/32
  if (a[0] == 0x3f && a[1] == 0xff && (a[2] & 0xf0) == 0) return false;  // 3fff::/20 documentation
  return true;
}

}  // namespace

bool source_reaches_internet(const std::string& numeric_address) {
  in_addr a4{};
  if (inet_pton(AF_INET, numeric_address.c_str(), &a4) == 1)
    return v4_reaches_internet(ntohl(a4.s_addr));
  in6_addr a6{};
  if (inet_pton(AF_INET6, numeric_address.c_str(), &a6) == 1) {
    const uint8_t* b = a6.s6_addr;
    static const uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(b, kMappedPrefix, 12) == 0)
      return v4_reaches_internet(v4(b[12], b[13], b[14], b[15]));
    return v6_reaches_internet(b);
  }
  // Text that parses as neither family, the empty string included, counts as unreachable.
  return false;
}

std::string route_source_address(int family) {
  // Any public address serves: connect() on a datagram socket only picks a
  // route and a source address; nothing is sent.
  sockaddr_storage dst{};
  socklen_t dst_len = 0;
  if (family == AF_INET) {
    auto* d = reinterpret_cast<sockaddr_in*>(&dst);
    d->sin_family = AF_INET;
    d->sin_port = htons(53);
    inet_pton(AF_INET, "1.1.1.1", &d->sin_addr);
    dst_len = sizeof(sockaddr_in);
  } else if (family == AF_INET6) {
    auto* d = reinterpret_cast<sockaddr_in6*>(&dst);
    d->sin6_family = AF_INET6;
    d->sin6_port = htons(53);
    inet_pton(AF_INET6, "2606:4700:4700::1111", &d->sin6_addr);
    dst_len = sizeof(sockaddr_in6);
  } else {
    return {};
  }
  int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  std::string out;
  sockaddr_storage src{};
  socklen_t src_len = sizeof src;
  // With no route connect() fails, `out` stays empty, and control still falls through to the
  // close() below.
  if (connect(fd, reinterpret_cast<sockaddr*>(&dst), dst_len) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&src), &src_len) == 0) {
    // INET6_ADDRSTRLEN is the longer of the two families' text limits, so one buffer serves both.
    char text[INET6_ADDRSTRLEN] = {};
    const void* addr =
        family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&src)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&src)->sin6_addr);
    if (inet_ntop(family, addr, text, sizeof text)) out = text;
  }
  close(fd);
  return out;
}

}  // namespace engine::internal
