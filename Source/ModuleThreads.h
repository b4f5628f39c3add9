#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Threads of ours that may outlive the object that started them: the update checker's
    jobs, and jobs that did not stop in time. A host may unload the plug-in's module once
    its last instance is gone, and a thread still running our code then crashes the host;
    so the last instance waits for them (bounded) as it goes, and keeps the module loaded
    for the rest of the process when one still runs after that. */
namespace tslv::moduleThreads
{
/** On the starting thread, just before such a thread starts; notStarted undoes it when
    the start failed. */
void starting();
void notStarted();

/** On the thread itself, around everything it runs of ours. */
class Running
{
public:
    Running();
    ~Running();

    JUCE_DECLARE_NON_COPYABLE (Running)
};

/** Keeps a thread object whose thread could not be stopped in time, and deletes it once
    its thread has ended (at a later adopt or waitForAll). */
void adopt (std::unique_ptr<juce::Thread> thread);

/** Waits up to timeoutMs until every such thread has ended and left our code; true when
    none is left. */
bool waitForAll (int timeoutMs);

/** How many such threads have started and not yet ended. */
int running();

/** Keeps the module that holds this code mapped until the process ends. */
void keepModuleLoaded();

/** For the last plug-in instance as it goes: waits for our threads, and keeps the module
    loaded when one is still running after timeoutMs. */
void releaseModule (int timeoutMs);
} // namespace tslv::moduleThreads
