/*
 * Routes the units' rand() to the generator of the open scope, or otherwise to a lazily made
 * generator seeded with 0 for each thread.
 */
#include "Random.h"

#include <memory>

namespace orlensound::airwindows::detail
{
namespace
{
    TSLV_THREAD_POINTER std::unique_ptr<Random> outside;
} // namespace

int rand()
{
    if (current != nullptr)
        return current->next();

    if (outside == nullptr)
        outside = std::make_unique<Random> (0);
    return outside->next();
}
} // namespace orlensound::airwindows::detail
