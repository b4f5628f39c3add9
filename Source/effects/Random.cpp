#include "Random.h"

namespace orlensound::airwindows::detail
{
int rand()
{
    if (current != nullptr)
        return current->next();

    thread_local Random outside { 0 };
    return outside.next();
}
} // namespace orlensound::airwindows::detail
