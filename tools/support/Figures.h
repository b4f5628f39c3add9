#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace tools
{
/** Named figures of one benchmark run, saved and read back as "name value" lines so that a later
    run can print them beside its own. */
struct Figures
{
    std::map<std::string, double> values;

    void save (const char* path) const
    {
        if (auto* file = std::fopen (path, "w"))
        {
            for (const auto& [name, value] : values)
                std::fprintf (file, "%s %.6g\n", name.c_str(), value);
            std::fclose (file);
        }
    }

    /** Reads "name value" lines; lines starting with # are notes. */
    void load (const char* path)
    {
        if (auto* file = std::fopen (path, "r"))
        {
            char line[512], name[256];
            double value = 0.0;
            while (std::fgets (line, sizeof (line), file) != nullptr)
                if (line[0] != '#' && std::sscanf (line, "%255s %lf", name, &value) == 2)
                    values[name] = value;
            std::fclose (file);
        }
    }

    /** The value formatted, or "-" when there is none. */
    std::string text (const std::string& name, const char* format) const
    {
        const auto found = values.find (name);
        if (found == values.end())
            return "-";
        char buffer[64];
        std::snprintf (buffer, sizeof (buffer), format, found->second);
        return buffer;
    }
};

/** "what.rate.mode", the name of a figure measured at one rate and latency mode. */
inline std::string figureKey (const char* what, double rate, bool lowLatency)
{
    char name[256];
    std::snprintf (name, sizeof (name), "%s.%ld.%s", what, (long) rate, lowLatency ? "low" : "normal");
    return name;
}
} // namespace tools
