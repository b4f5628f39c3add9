// Stress run of the built VST3: many renders of every factory program in parallel processes, with
// block sizes that change from block to block, looking for a processBlock call that does not
// come back. A developer tool, not a test: run it niced, for as long as it needs.
//
//   stress_render [--processes 4] [--seconds 300] [--rates 44100,48000,96000] [--programs all|0,13]
//                 [--modes normal,low] [--phrase-seconds 21.6] [--switches] [--seed N]
//                 [--slow 1.0] [--hang 60] [--out folder] [--plugin other.vst3] [--fixed-block N]
//                 [--thread message|audio]
//   stress_render --child PROGRAM normal|low RATE SEED [--phrase-seconds 21.6] [--switches] [--out folder]
//                 [--plugin other.vst3] [--fixed-block N] [--thread message|audio]
//
// The parent starts up to --processes children at a time until --seconds have passed, each on one
// job (program, mode, rate, seed) from the shuffled list of all of them, and waits for the last.
// A child loads the plug-in through JUCE's VST3 hosting, chooses the program and the mode,
// prepares for blocks of up to 2048 samples and plays the sung phrase, repeated to
// --phrase-seconds, through it in blocks of 1..2048 samples drawn from its seed: on the message
// thread for half the seeds, on an audio thread of its own beside a dispatching message thread
// for the others (--switches: that message thread also toggles Low Latency every 0.05..3 s).
// --fixed-block and --thread pin the block length and the thread instead (e.g. 512 and message:
// an offline render as a DAW's bounce does it).
// A watchdog thread in the child attaches gdb when one processBlock call has taken over --slow
// seconds and writes every thread's stack to <out>/stacks-<job>.txt; past --hang seconds it dumps
// again and ends the child. The parent ends (after a dump) a child that outlives the hang limit
// by two minutes anyway. Every job can be replayed alone with the --child line printed for it.
// Linux (gdb, posix_spawn, /proc).

#include "HostedPlugin.h"
#include "host/stress/ChildProcesses.h"
#include "host/stress/ChildRender.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Settings shared by both roles: main fills them from the command line, then either hands them to
// runParent or copies them into one Job for a child render.
struct Options
{
    int processes = 4;
    double seconds = 300.0;
    std::vector<double> rates { 44100.0, 48000.0, 96000.0 };
    std::vector<int> programs; // empty: all
    // false stands for the normal mode and true for Low Latency; the default runs both.
    std::vector<bool> modes { false, true };
    double phraseSeconds = 21.6;
    bool switches = false;
    // fixedBlock 0 means random block lengths; thread -1 leaves the thread to the seed, 0 pins the
    // message thread and 1 an audio thread, as in Job.
    int fixedBlock = 0, thread = -1;
    // Zero only until main replaces it with the current time in milliseconds modulo 1000000, or
    // with --seed.
    std::uint64_t seed = 0;
    // Seconds passed to each child for its watchdog; the parent also uses hang to work out when to
    // end a child itself.
    double slow = 1.0, hang = 60.0;
    juce::File out;
    juce::File plugin = hosted::bundle(); ///< the built bundle unless --plugin names another build
};

/** One finished child as the parent saw it. */
struct Outcome
{
    stress::Job job;
    int exitCode = -1;
    bool hasResult = false;
    long blocks = 0, samples = 0;
    double slowestMs = 0.0, totalMs = 0.0, prepareMs = 0.0, cpuMs = 0.0, slowestCpuMs = 0.0;
    int slowestSize = 0, stalls = 0;
    double longestStallMs = 0.0;
    bool finite = true, audioThread = false;
    juce::StringArray slowLines, hangLines;
    // log receives the child's standard output and error; stacks uses the same "stacks-<tag>.txt"
    // name that renderChild gives its watchdog, so the parent's own dump lands in the same file.
    juce::File log, stacks;
    bool killedByParent = false;
};

// Splits on commas and drops blank tokens, so "44100, ,96000" gives {44100, 96000}; a token that
// is not a number becomes 0.
std::vector<double> numberList (const juce::String& text)
{
    std::vector<double> values;
    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
        if (token.trim().isNotEmpty())
            values.push_back (token.getDoubleValue());
    return values;
}

// The key is searched with a space on each side, so "blocks" does not match inside "dumped_blocks"
// and "stalls" does not match "longest_stall_ms"; a missing key gives an empty string, which
// parses as 0.
juce::String valueAfter (const juce::String& line, const juce::String& key)
{
    return line.fromFirstOccurrenceOf (" " + key + " ", false, false).upToFirstOccurrenceOf (" ", false, false);
}

// Reads the whole log after the child has ended; if several RESULT lines appear, the last one's
// values stay, while SLOW and HANG lines all accumulate.
void readResult (Outcome& outcome)
{
    for (const auto& line : juce::StringArray::fromLines (outcome.log.loadFileAsString()))
    {
        if (line.startsWith ("RESULT "))
        {
            outcome.hasResult = true;
            outcome.blocks = valueAfter (line, "blocks").getLargeIntValue();
            outcome.samples = valueAfter (line, "samples").getLargeIntValue();
            outcome.slowestMs = valueAfter (line, "slowest_ms").getDoubleValue();
            outcome.slowestSize = valueAfter (line, "slowest_size").getIntValue();
            outcome.totalMs = valueAfter (line, "total_ms").getDoubleValue();
            outcome.cpuMs = valueAfter (line, "cpu_ms").getDoubleValue();
            outcome.slowestCpuMs = valueAfter (line, "slowest_cpu_ms").getDoubleValue();
            outcome.stalls = valueAfter (line, "stalls").getIntValue();
            outcome.longestStallMs = valueAfter (line, "longest_stall_ms").getDoubleValue();
            outcome.prepareMs = valueAfter (line, "prepare_ms").getDoubleValue();
            outcome.finite = valueAfter (line, "finite").getIntValue() != 0;
            outcome.audioThread = valueAfter (line, "audio_thread").getIntValue() != 0;
        }
        else if (line.startsWith ("SLOW "))
            outcome.slowLines.add (line);
        else if (line.startsWith ("HANG "))
            outcome.hangLines.add (line);
    }
}

// Builds a shell line that reruns one job alone; paths are quoted so the line can be pasted as it
// is, and --fixed-block and --thread appear only when they were pinned.
juce::String childCommand (const juce::String& self, const stress::Job& job, const Options& options)
{
    return self + " --child " + juce::String (job.program) + (job.lowLatency ? " low " : " normal ") +
           juce::String (job.rate, 0) + " " + juce::String ((juce::int64) job.seed) + " --phrase-seconds " +
           juce::String (job.phraseSeconds) + (job.switches ? " --switches" : "") + " --out " +
           options.out.getFullPathName().quoted() + " --plugin " + job.plugin.getFullPathName().quoted() +
           (job.fixedBlock > 0 ? " --fixed-block " + juce::String (job.fixedBlock) : juce::String()) +
           (job.thread >= 0 ? (job.thread == 1 ? " --thread audio" : " --thread message") : "");
}

/** The machine's load average over the last minute. */
double loadAverage()
{
    // Takes the first field of /proc/loadavg; if the file cannot be read the empty text parses as
    // 0.
    return juce::File ("/proc/loadavg").loadFileAsString().upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

// Every program × mode × rate combination once, e.g. 2 programs, 2 modes and 3 rates give 12 jobs;
// seeds stay at the default here because runParent assigns one per start.
std::vector<stress::Job> allJobs (const Options& options, int programCount)
{
    std::vector<int> programs = options.programs;
    if (programs.empty())
        for (int p = 0; p < programCount; ++p)
            programs.push_back (p);

    std::vector<stress::Job> jobs;
    for (const int program : programs)
        for (const bool low : options.modes)
            for (const double rate : options.rates)
            {
                stress::Job job;
                job.program = program;
                job.lowLatency = low;
                job.rate = rate;
                job.phraseSeconds = options.phraseSeconds;
                job.switches = options.switches;
                job.plugin = options.plugin;
                job.fixedBlock = options.fixedBlock;
                job.thread = options.thread;
                jobs.push_back (job);
            }
    // Shuffling with the run's seed makes the same --seed give the same job order.
    std::mt19937_64 shuffle (options.seed);
    std::shuffle (jobs.begin(), jobs.end(), shuffle);
    return jobs;
}

/** Seconds of audio the finished renders played, each at its own rate. */
double audioSeconds (const std::vector<Outcome>& outcomes)
{
    // Each render counts at its own rate: 48000 samples at 96000 Hz add 0.5 s; any outcome with a
    // RESULT line counts, whatever its exit code.
    double seconds = 0.0;
    for (const auto& o : outcomes)
        seconds += o.hasResult ? (double) o.samples / o.job.rate : 0.0;
    return seconds;
}

void printSummary (const std::vector<Outcome>& outcomes, const Options& options, const juce::String& self,
                   double wallSeconds, const juce::StringArray& programNames, const std::vector<double>& loads)
{
    long renders = 0, blocks = 0, samples = 0;
    double wallMs = 0.0, cpuMs = 0.0, slowestCpuMs = 0.0, longestStallMs = 0.0;
    long stalls = 0, stalledRenders = 0;
    const Outcome* slowest = nullptr;
    // The map is ordered, so the table rows come out by rate and, within a rate, normal before
    // low.
    std::map<std::pair<double, bool>, std::vector<const Outcome*>> byRateAndMode;
    std::vector<const Outcome*> failed, slow, hung, notFinite;

    for (const auto& o : outcomes)
    {
        // Only renders that printed a result and exited with 0 enter the totals, the slowest block
        // and the table.
        if (o.hasResult && o.exitCode == 0)
        {
            ++renders;
            blocks += o.blocks;
            samples += o.samples;
            wallMs += o.totalMs;
            cpuMs += o.cpuMs;
            slowestCpuMs = std::max (slowestCpuMs, o.slowestCpuMs);
            stalls += o.stalls;
            stalledRenders += o.stalls > 0 ? 1 : 0;
            longestStallMs = std::max (longestStallMs, o.longestStallMs);
            if (slowest == nullptr || o.slowestMs > slowest->slowestMs)
                slowest = &o;
            byRateAndMode[{ o.job.rate, o.job.lowLatency }].push_back (&o);
            if (!o.finite)
                notFinite.push_back (&o);
        }
        // A hang takes precedence over a failure, so a job is listed in at most one of those two;
        // slow is judged separately, so a job can appear both as hung and as slow.
        if (!o.hangLines.isEmpty() || o.killedByParent)
            hung.push_back (&o);
        else if (!(o.hasResult && o.exitCode == 0))
            failed.push_back (&o);
        if (!o.slowLines.isEmpty())
            slow.push_back (&o);
    }

    std::printf ("\n==== Summary: %.0f s, %d processes, seed %llu, output in %s\n", wallSeconds, options.processes,
                 (unsigned long long) options.seed, options.out.getFullPathName().toRawUTF8());
    std::printf ("renders %ld finished (%zu hung, %zu failed), blocks %ld, audio %.0f s (at each render's rate), "
                 "inside processBlock %.0f s wall, %.0f s CPU\n",
                 renders, hung.size(), failed.size(), blocks, audioSeconds (outcomes), wallMs * 0.001, cpuMs * 0.001);
    if (!loads.empty())
    {
        double sum = 0.0;
        for (const double l : loads)
            sum += l;
        // Load was sampled every 10 s by runParent; min and max are only taken when at least one
        // sample exists.
        std::printf ("machine load (1-minute average, every 10 s): min %.1f, mean %.1f, max %.1f on %d cores\n",
                     *std::min_element (loads.begin(), loads.end()), sum / (double) loads.size(),
                     *std::max_element (loads.begin(), loads.end()), juce::SystemStats::getNumCpus());
    }
    std::printf ("whole-process stalls (no CPU for over 0.5 s, seen by the watchdog's own sleep): %ld in %ld renders, "
                 "longest %.1f s\n",
                 stalls, stalledRenders, longestStallMs * 0.001);
    if (slowest != nullptr)
        std::printf ("slowest block %.1f ms wall (%d samples) in %s (%s); most CPU in one block %.1f ms\n",
                     slowest->slowestMs, slowest->slowestSize, slowest->job.tag().toRawUTF8(),
                     programNames[slowest->job.program].toRawUTF8(), slowestCpuMs);

    std::printf ("\n%9s %-7s %8s %9s %12s %14s %14s %14s %11s %16s\n", "rate", "mode", "renders", "blocks",
                 "slowest ms", "median of max", "mean block ms", "max CPU ms", "wall/CPU", "longest render s");
    // Each list has at least one entry, because an entry is created only by pushing an outcome
    // into it.
    for (const auto& [key, list] : byRateAndMode)
    {
        std::vector<double> maxima;
        long n = 0;
        double total = 0.0, cpu = 0.0, cpuMax = 0.0, longest = 0.0;
        for (const auto* o : list)
        {
            maxima.push_back (o->slowestMs);
            n += o->blocks;
            total += o->totalMs;
            cpu += o->cpuMs;
            cpuMax = std::max (cpuMax, o->slowestCpuMs);
            longest = std::max (longest, o->totalMs * 0.001);
        }
        // Sorted so that back() is the worst block of any render and the middle index is the
        // median; with 4 values the index is 2, the upper of the two middle ones.
        std::sort (maxima.begin(), maxima.end());
        // Mean block time divides by at least 1 block, and wall/CPU divides by at least 1e-9 ms,
        // so an empty or zero-CPU row still prints a number.
        std::printf ("%9.0f %-7s %8zu %9ld %12.1f %14.1f %14.3f %14.1f %11.2f %16.1f\n", key.first,
                     key.second ? "low" : "normal", list.size(), n, maxima.back(), maxima[maxima.size() / 2],
                     total / (double) std::max (1L, n), cpuMax, total / std::max (cpu, 1.0e-9), longest);
    }

    // Prints each listed job with its log, its SLOW and HANG lines, its stack file and a replay
    // line built by childCommand.
    auto listJobs = [&] (const char* title, const std::vector<const Outcome*>& list)
    {
        std::printf ("\n%s: %zu\n", title, list.size());
        for (const auto* o : list)
        {
            std::printf ("  %s (%s), exit %d%s, log %s\n", o->job.tag().toRawUTF8(),
                         programNames[o->job.program].toRawUTF8(), o->exitCode,
                         o->killedByParent ? " (ended by the parent)" : "", o->log.getFullPathName().toRawUTF8());
            for (const auto& line : o->hangLines)
                std::printf ("    %s\n", line.toRawUTF8());
            for (const auto& line : o->slowLines)
                std::printf ("    %s\n", line.toRawUTF8());
            // The stack file exists only if a dump was written, by the child's watchdog or by the
            // parent.
            if (o->stacks.existsAsFile())
                std::printf ("    stacks %s\n", o->stacks.getFullPathName().toRawUTF8());
            std::printf ("    replay: %s\n", childCommand (self, o->job, options).toRawUTF8());
        }
    };
    listJobs ("Hangs (a call past the hang limit)", hung);
    listJobs ("Slow calls (processBlock over the slow limit, came back)", slow);
    listJobs ("Failed (crashed, or ended without a result)", failed);
    listJobs ("Non-finite output", notFinite);
}

// Loads the plug-in once to learn its program names, checks --programs against them, then keeps up
// to --processes children running until the time is up and the last has ended, and prints the
// summary; returns 1 when the plug-in cannot be loaded or a child cannot be started, and 2 for an
// unknown program.
int runParent (const Options& options)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    if (!stress::haveGdb())
        std::printf ("gdb is not on the path: slow and hung calls are reported without stacks\n");

    juce::StringArray programNames;
    {
        // The inner scope destroys this instance before any child starts, so the parent holds no
        // loaded plug-in while the children run.
        auto plugin = hosted::load (48000.0, 512, options.plugin);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "Could not load %s\n", options.plugin.getFullPathName().toRawUTF8());
            return 1;
        }
        for (int p = 0; p < plugin->getNumPrograms(); ++p)
            programNames.add (plugin->getProgramName (p));
    }
    for (const int p : options.programs)
        if (p < 0 || p >= programNames.size())
        {
            std::fprintf (stderr, "No program %d (there are %d)\n", p, programNames.size());
            return 2;
        }

    options.out.createDirectory();
    const auto jobs = allJobs (options, programNames.size());
    std::printf ("Stress run of %s\n%d processes for %.0f s; %zu jobs (programs x modes x rates) in a cycle; "
                 "seed %llu; block sizes %s; slow > %.1f s, hang > %.0f s; output in %s\n",
                 options.plugin.getFullPathName().toRawUTF8(), options.processes, options.seconds, jobs.size(),
                 (unsigned long long) options.seed,
                 (options.fixedBlock > 0 ? juce::String (options.fixedBlock) : "1.." + juce::String (stress::maxBlock))
                     .toRawUTF8(),
                 options.slow, options.hang, options.out.getFullPathName().toRawUTF8());
    std::fflush (stdout);

    // Pairs each running child with the outcome it will fill; the unique_ptr keeps both at a fixed
    // address while the vector grows and shrinks.
    struct Running
    {
        stress::LoggedChild child;
        Outcome outcome;
    };
    std::vector<std::unique_ptr<Running>> running;
    std::vector<Outcome> outcomes;
    const auto startTime = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - startTime).count(); };
    size_t next = 0;
    // lastLoad starts at -10 so the first pass samples the load at once, which also guarantees
    // loads is not empty when the first progress line reads loads.back().
    double lastProgress = 0.0, lastLoad = -10.0;
    std::vector<double> loads;

    while (true)
    {
        // New children start only before the deadline; after it, the loop goes on only to collect
        // the children still running.
        while (elapsed() < options.seconds && (int) running.size() < options.processes)
        {
            // Cycles through the shuffled list, so a long run renders every job again, each time
            // with a new seed.
            auto job = jobs[next % jobs.size()];
            // Each start gets its own seed, e.g. seed 42 and next 0 give 42 × 1000003 + 1 =
            // 42000127; because the tag holds the seed, log and stack file names do not collide
            // between repeats.
            job.seed = options.seed * 1000003ull + next + 1;
            ++next;

            auto entry = std::make_unique<Running>();
            entry->outcome.job = job;
            entry->outcome.log = options.out.getChildFile ("log-" + job.tag() + ".txt");
            entry->outcome.stacks = options.out.getChildFile ("stacks-" + job.tag() + ".txt");
            // args[0] is both the program posix_spawn starts and the child's argv[0].
            juce::StringArray args { self,
                                     "--child",
                                     juce::String (job.program),
                                     job.lowLatency ? "low" : "normal",
                                     juce::String (job.rate, 0),
                                     juce::String ((juce::int64) job.seed),
                                     "--phrase-seconds",
                                     juce::String (job.phraseSeconds),
                                     "--slow",
                                     juce::String (options.slow),
                                     "--hang",
                                     juce::String (options.hang),
                                     "--out",
                                     options.out.getFullPathName(),
                                     "--plugin",
                                     job.plugin.getFullPathName() };
            if (job.switches)
                args.add ("--switches");
            if (job.fixedBlock > 0)
                args.addArray ({ "--fixed-block", juce::String (job.fixedBlock) });
            if (job.thread >= 0)
                args.addArray ({ "--thread", job.thread == 1 ? "audio" : "message" });
            if (!entry->child.start (args, entry->outcome.log))
            {
                std::fprintf (stderr, "Could not start %s\n", self.toRawUTF8());
                return 1;
            }
            running.push_back (std::move (entry));
        }
        if (running.empty())
            break;

        // Children are polled every 100 ms; finished() reaps without blocking.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        for (auto it = running.begin(); it != running.end();)
        {
            auto& entry = **it;
            // The limit is the hang time plus two minutes plus four phrase lengths: with the
            // defaults 60 + 120 + 86.4 = 266.4 s.
            if (!entry.child.finished() &&
                entry.child.secondsRunning() > options.hang + 120.0 + 4.0 * options.phraseSeconds)
            {
                // The child's own watchdog did not end it: dump from here and end it.
                stress::dumpStacks (entry.child.pid, entry.outcome.stacks, "ended by the parent");
                // SIGKILL ends the child; it is collected by finished() just below or on a later
                // poll, and killedByParent puts it under Hangs in the summary.
                entry.child.kill();
                entry.outcome.killedByParent = true;
            }
            if (!entry.child.finished())
            {
                ++it;
                continue;
            }
            auto& outcome = entry.outcome;
            outcome.exitCode = entry.child.exitCode;
            readResult (outcome);
            // A render is clean only with exit 0, a RESULT line, finite output and no SLOW or HANG
            // line; only clean logs are deleted.
            const bool clean = outcome.exitCode == 0 && outcome.hasResult && outcome.finite &&
                               outcome.slowLines.isEmpty() && outcome.hangLines.isEmpty();
            if (clean)
                outcome.log.deleteFile(); // keep only the logs worth reading
            else
                std::printf ("[%5.0f s] %s: exit %d%s%s%s\n", elapsed(), outcome.job.tag().toRawUTF8(),
                             outcome.exitCode, outcome.hangLines.isEmpty() ? "" : ", HANG",
                             outcome.slowLines.isEmpty() ? "" : ", slow block", outcome.finite ? "" : ", not finite");
            // The outcome is moved out before erase destroys the entry that holds it.
            outcomes.push_back (std::move (outcome));
            it = running.erase (it);
        }

        // One load sample every 10 s, reported as min, mean and max in the summary.
        if (elapsed() - lastLoad >= 10.0)
        {
            lastLoad = elapsed();
            loads.push_back (loadAverage());
        }
        // A progress line every 60 s, summing over the renders collected so far.
        if (elapsed() - lastProgress >= 60.0)
        {
            lastProgress = elapsed();
            long blocks = 0;
            double slowest = 0.0;
            for (const auto& o : outcomes)
            {
                blocks += o.blocks;
                slowest = std::max (slowest, o.slowestMs);
            }
            std::printf ("[%5.0f s] %zu renders done, %ld blocks, slowest block %.1f ms, %zu running, load %.1f\n",
                         elapsed(), outcomes.size(), blocks, slowest, running.size(), loads.back());
        }
        std::fflush (stdout);
    }

    printSummary (outcomes, options, self, elapsed(), programNames, loads);
    return 0;
}
} // namespace

// One binary in two roles: with --child and its four values it renders one job; otherwise it runs
// the parent.
int main (int argc, char** argv)
{
    // The GUI initialiser sets up JUCE's message manager, which renderChild dispatches on while
    // the audio plays on a thread of its own.
    juce::ScopedJuceInitialiser_GUI juce;

    Options options;
    // The default seed lies in 0..999999 and changes from run to run.
    options.seed = (std::uint64_t) juce::Time::currentTimeMillis() % 1000000ull;
    options.out = juce::File::getCurrentWorkingDirectory().getChildFile (
        "stress_render-" + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"));

    juce::StringArray child;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        // Every option other than --switches and --child takes the argument after it as its value.
        const bool hasValue = i + 1 < argc;
        if (option == "--switches")
            options.switches = true;
        else if (option == "--child" && i + 4 < argc)
        {
            for (int k = 1; k <= 4; ++k)
                child.add (argv[i + k]);
            i += 4;
        }
        else if (!hasValue)
        {
            std::fprintf (stderr, "Option %s needs a value (see the top of stress_render.cpp)\n", argv[i]);
            return 2;
        }
        else
        {
            // Advances i past the value, which is why the unknown-option message prints argv[i -
            // 1].
            const juce::String value (argv[++i]);
            if (option == "--processes")
                options.processes = std::max (1, value.getIntValue());
            else if (option == "--seconds")
                options.seconds = value.getDoubleValue();
            else if (option == "--rates")
                options.rates = numberList (value);
            else if (option == "--programs")
            {
                options.programs.clear();
                // "all" leaves the list empty, which allJobs reads as every program.
                if (value != "all")
                    for (const double p : numberList (value))
                        options.programs.push_back ((int) p);
            }
            else if (option == "--modes")
            {
                options.modes.clear();
                for (const auto& mode : juce::StringArray::fromTokens (value, ",", ""))
                    options.modes.push_back (mode.trim() == "low");
            }
            else if (option == "--phrase-seconds")
                options.phraseSeconds = std::max (0.01, value.getDoubleValue());
            else if (option == "--seed")
                options.seed = (std::uint64_t) value.getLargeIntValue();
            else if (option == "--slow")
                options.slow = value.getDoubleValue();
            else if (option == "--hang")
                options.hang = value.getDoubleValue();
            else if (option == "--out")
                options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (option == "--fixed-block")
                options.fixedBlock = std::clamp (value.getIntValue(), 0, stress::maxBlock);
            else if (option == "--thread")
                options.thread = value == "audio" ? 1 : (value == "message" ? 0 : -1);
            else if (option == "--plugin")
                options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else
            {
                std::fprintf (stderr, "Unknown option %s (see the top of stress_render.cpp)\n", argv[i - 1]);
                return 2;
            }
        }
    }

    // Options read before or after --child apply to the job as well, since parsing goes through
    // all arguments first.
    if (child.size() == 4)
    {
        stress::Job job;
        job.program = child[0].getIntValue();
        job.lowLatency = child[1] == "low";
        job.rate = child[2].getDoubleValue();
        job.seed = (std::uint64_t) child[3].getLargeIntValue();
        job.phraseSeconds = options.phraseSeconds;
        job.switches = options.switches;
        job.plugin = options.plugin;
        job.fixedBlock = options.fixedBlock;
        job.thread = options.thread;
        // The folder must exist before the child's watchdog writes stack files into it.
        options.out.createDirectory();
        return stress::renderChild (job, options.out, options.slow, options.hang);
    }
    return runParent (options);
}
