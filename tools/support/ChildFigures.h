#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tools
{
/** Starts a child process with `args` (the tool itself, asked to measure one thing) and reads
    back the numbers it prints, separated by spaces or line ends; empty when it could not start.
    What happens once per process is measured in fresh processes. */
inline std::vector<double> figuresFromChild (const juce::StringArray& args, int timeoutMs)
{
    juce::ChildProcess child;
    if (!child.start (args, juce::ChildProcess::wantStdOut))
        return {};
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (timeoutMs);

    std::vector<double> values;
    for (const auto& token : juce::StringArray::fromTokens (output, " \n", ""))
        if (token.isNotEmpty())
            values.push_back (token.getDoubleValue());
    return values;
}
} // namespace tools
