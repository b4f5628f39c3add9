/*
 * Wraps Monocypher's Ed25519 check; a null message pointer is swapped for a one-byte dummy, so an
 * empty message still passes a valid pointer.
 */
#include "update/Ed25519.h"

#include <monocypher-ed25519.h>

namespace orlensound::update
{
int ed25519Check (const uint8_t signature[64], const uint8_t publicKey[32], const uint8_t* message, size_t messageSize)
{
    static const uint8_t empty = 0;
    return crypto_ed25519_check (signature, publicKey, message != nullptr ? message : &empty, messageSize) == 0 ? 0
                                                                                                                : -1;
}
} // namespace orlensound::update
