// Why a system call failed, told in Spanish.
#pragma once

#include <string>

// The reason of an errno value, in code page 437 ("el disco está lleno", "no hay permiso").
std::string ErrorReason(int err);
