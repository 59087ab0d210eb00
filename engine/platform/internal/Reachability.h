#pragma once
// Helpers behind SystemServices::network_reachable, apart so tests can reach them.
#include <string>

namespace engine::internal {

// Whether a numeric IPv4 or IPv6 address, used as our source address, can
// carry traffic to the internet: public and private (NAT) addresses can;
// loopback, link-local, documentation, reserved and unique-local ones cannot.
bool source_reaches_internet(const std::string& numeric_address);

// The source address the routing table would use toward a public address of
// the family (AF_INET or AF_INET6); empty when there is no route.
std::string route_source_address(int family);

}  // namespace engine::internal
