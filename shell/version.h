// The version the program shows in its title, about screen and --version.
#pragma once

constexpr const char* kVersion = "1.2";
