#include "HostEchoGuard.h"

#include <cstring>

namespace tslv
{
namespace
{
    /** Changes made on this thread are the plug-in's own: it is restoring a state. */
    thread_local int echoGuardOwnChanges = 0;

    constexpr std::uint32_t echoTimeBits = 30;
    constexpr std::uint32_t echoTimeMask = (1u << echoTimeBits) - 1u;
} // namespace

HostEchoGuard::HostEchoGuard (juce::AudioProcessor& owner, int numParameters) :
    processor (owner), records ((size_t) juce::jlimit (0, 32, numParameters))
{
    jassert (numParameters <= 32); // one bit each in the reteller's word
}

HostEchoGuard::~HostEchoGuard()
{
    // The parameters outlive this member (the processor's base class owns them).
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

HostEchoGuard::ReportingScope::ReportingScope (HostEchoGuard& g) : guard (g), before (g.reporting)
{
    guard.reporting = true;
}

HostEchoGuard::ReportingScope::~ReportingScope() { guard.reporting = before; }

HostEchoGuard::OwnChangesScope::OwnChangesScope() { ++echoGuardOwnChanges; }
HostEchoGuard::OwnChangesScope::~OwnChangesScope() { --echoGuardOwnChanges; }

std::uint64_t HostEchoGuard::pack (Kind kind, std::uint32_t timeMs, float value)
{
    std::uint32_t valueBits = 0;
    std::memcpy (&valueBits, &value, sizeof (valueBits));
    const auto head = ((std::uint32_t) kind << echoTimeBits) | (timeMs & echoTimeMask);
    return ((std::uint64_t) head << 32) | valueBits;
}

HostEchoGuard::Kind HostEchoGuard::kindOf (std::uint64_t word) { return (Kind) (word >> (32 + echoTimeBits)); }
std::uint32_t HostEchoGuard::timeOf (std::uint64_t word) { return (std::uint32_t) (word >> 32) & echoTimeMask; }

float HostEchoGuard::valueOf (std::uint64_t word)
{
    const auto valueBits = (std::uint32_t) word;
    float value = 0.0f;
    std::memcpy (&value, &valueBits, sizeof (value));
    return value;
}

std::uint32_t HostEchoGuard::now() { return juce::Time::getMillisecondCounter(); }

bool HostEchoGuard::fresh (std::uint64_t word) { return ((now() - timeOf (word)) & echoTimeMask) < freshForMs; }

void HostEchoGuard::remember (int index, float value)
{
    records[(size_t) index].word.store (pack (reported, now(), value), std::memory_order_release);
}

void HostEchoGuard::restored()
{
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < records.size() && i < (size_t) parameters.size(); ++i)
    {
        auto& record = records[i];
        const auto word = record.word.load (std::memory_order_acquire);
        const auto kind = kindOf (word);
        const auto nowValue = parameters[(int) i]->getValue();
        if (kind == none)
            continue;
        if (!fresh (word) || valueOf (word) == nowValue)
        {
            record.word.store (0, std::memory_order_release);
            continue;
        }
        record.restoredValue.store (nowValue, std::memory_order_relaxed);
        // A stale report counts its while from the restore that made it stale.
        const auto since = kind == stale ? timeOf (word) : now();
        record.word.store (pack (stale, since, valueOf (word)), std::memory_order_release);
    }
}

std::optional<float> HostEchoGuard::handedOver (int index, float value)
{
    auto& record = records[(size_t) index];
    auto word = record.word.load (std::memory_order_acquire);
    while (word != 0)
    {
        // Whatever the host hands over, it has no earlier report of ours left to hand back.
        const bool refuse = kindOf (word) == stale && fresh (word) && valueOf (word) == value;
        const auto keep = record.restoredValue.load (std::memory_order_relaxed);
        if (record.word.compare_exchange_weak (word, 0, std::memory_order_acq_rel))
            return refuse ? std::optional<float> (keep) : std::nullopt;
    }
    return std::nullopt;
}

void HostEchoGuard::parameterValueChanged (int index, float newValue)
{
    if (index < 0 || (size_t) index >= records.size() || echoGuardOwnChanges > 0)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (reporting)
            remember (index, newValue);
        return;
    }

    if (const auto keep = handedOver (index, newValue))
    {
        // Taken back before the value tree, the editor or the host hear of it; the outer call
        // still tells them of the refused value, which they read as no change or are told again.
        if (auto* parameter = processor.getParameters()[index])
            parameter->setValue (*keep);
        reteller.pending.fetch_or (1u << (std::uint32_t) index);
        reteller.triggerAsyncUpdate();
    }
}

void HostEchoGuard::Reteller::handleAsyncUpdate()
{
    const auto indices = pending.exchange (0);
    const ReportingScope reportingScope (guard);
    const auto& parameters = guard.processor.getParameters();
    for (int i = 0; i < parameters.size() && i < 32; ++i)
        if ((indices & (1u << (std::uint32_t) i)) != 0)
            parameters[i]->sendValueChangedMessageToListeners (parameters[i]->getValue());
}
} // namespace tslv
