#pragma once

// The maker's web pages opened from the program (website, how-to-use guide,
// tutorials, support, release notes, downloads, offers). Their real
// addresses are not decided yet; names under ".invalid" never resolve, so
// nothing is sent anywhere by mistake.
namespace tamril::pages
{
constexpr const char* webDomain = "tamril.invalid";
constexpr const char* website = "https://tamril.invalid";
constexpr const char* howToUse = "https://tamril.invalid/how-to-use";
constexpr const char* tutorials = "https://tamril.invalid/how-to-use#tutorials";
constexpr const char* support = "https://tamril.invalid/support";
constexpr const char* updates = "https://tamril.invalid/updates";
constexpr const char* downloads = "https://tamril.invalid/downloads";
constexpr const char* offers = "https://tamril.invalid/offers";
} // namespace tamril::pages
