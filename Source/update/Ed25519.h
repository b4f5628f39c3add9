#pragma once

#include <cstddef>
#include <cstdint>

namespace orlensound::update
{
// Checks an Ed25519 signature (RFC 8032, over SHA-512) of a message.
// Returns 0 when the signature is valid for the key and message, -1 otherwise.
int ed25519Check (const uint8_t signature[64], const uint8_t publicKey[32], const uint8_t* message, size_t messageSize);
} // namespace orlensound::update
