#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace tslv
{
/** Keeps a host from handing the plug-in's own earlier reports back over a restored state.

    When a host chooses a program from a thread of its own, the preset goes in on the message
    thread, and the VST3 wrapper reports each new value to the host from there. A host may keep
    such a report and hand the value back to the plug-in with its next batch of parameter changes
    (JUCE's VST3 hosting keeps a value reported off its message thread for its edit controller
    until its next hand-over). When a restore comes in between, that hand-over would put the
    preset's value over the restored state, unseen by the host, which then shows one value while
    the plug-in runs another.

    So the guard remembers what was reported that way. A restore turns each report that differs
    from the restored value into a stale one, for a short while; a value the host hands over in
    that while that is exactly the stale report is refused (the parameter keeps the restored
    value), and the host is told the parameter's value again from the message thread. Any other
    value the host hands over goes in and forgets the report.

    Add it to every parameter after the value tree state's own listeners: a parameter tells the
    listener added last first, so a refused value is taken back before the value tree hears of it. */
class HostEchoGuard : public juce::AudioProcessorParameter::Listener
{
public:
    /** How long a report stays one the host may hand back, and a stale one stays refused. */
    static constexpr std::uint32_t freshForMs = 1000;

    /** `numParameters` is how many parameters `owner` will hold (at most 32). */
    HostEchoGuard (juce::AudioProcessor& owner, int numParameters);
    ~HostEchoGuard() override;

    /** While one lives, the message thread's changes are reports a host may hand back (a program
        the host chose from its own thread, a value told again). Message thread only. */
    class ReportingScope
    {
    public:
        explicit ReportingScope (HostEchoGuard& g);
        ~ReportingScope();

    private:
        HostEchoGuard& guard;
        const bool before;
    };

    /** While one lives, changes made on this thread are the plug-in's own (a restore), never a
        host's hand-over. */
    class OwnChangesScope
    {
    public:
        OwnChangesScope();
        ~OwnChangesScope();
    };

    /** After a restore has set every parameter: reports that differ from the restored values
        become stale. */
    void restored();

    void parameterValueChanged (int index, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

private:
    enum Kind : std::uint32_t
    {
        none = 0,
        reported = 1,
        stale = 2
    };

    /** One parameter's report: its kind and time in one word, the value it carried in another,
        packed so that a hand-over on the audio thread reads and takes it without a lock. */
    struct Record
    {
        std::atomic<std::uint64_t> word { 0 };
        std::atomic<float> restoredValue { 0.0f };
    };

    static std::uint64_t pack (Kind kind, std::uint32_t timeMs, float value);
    static Kind kindOf (std::uint64_t word);
    static std::uint32_t timeOf (std::uint64_t word);
    static float valueOf (std::uint64_t word);
    static std::uint32_t now();
    static bool fresh (std::uint64_t word);

    void remember (int index, float value);
    /** The value to keep when `value`, handed over by the host, is a stale report; else none. */
    std::optional<float> handedOver (int index, float value);

    /** Tells the host again, from the message thread, of the values it handed back stale. */
    class Reteller : public juce::AsyncUpdater
    {
    public:
        explicit Reteller (HostEchoGuard& g) : guard (g) {}
        ~Reteller() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        std::atomic<std::uint32_t> pending { 0 };

    private:
        HostEchoGuard& guard;
    };

    juce::AudioProcessor& processor;
    std::vector<Record> records;
    /** Read and written on the message thread only. */
    bool reporting = false;
    Reteller reteller { *this };
};
} // namespace tslv
