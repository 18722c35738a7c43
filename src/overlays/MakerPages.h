#pragma once

// The maker's web pages opened from the program (website, manual, support,
// release notes, downloads). Their real addresses are not decided yet; names
// under ".invalid" never resolve, so nothing is sent anywhere by mistake.
namespace tamril::pages
{
constexpr const char* website = "https://tamril.invalid/";
constexpr const char* manual = "https://tamril.invalid/manual";
constexpr const char* support = "https://tamril.invalid/support";
constexpr const char* updates = "https://tamril.invalid/updates";
constexpr const char* downloads = "https://tamril.invalid/download";
} // namespace tamril::pages
