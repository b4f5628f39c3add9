/*
 * Decides whether an address may be fetched, or handed to the system's browser launcher. Both
 * public functions start the same way: authorityOf cuts the host part out of the address, and
 * authorityIsPlain rejects it if it is empty or holds a user part, an escape or a space.
 * urlAllowed then splits off a port and matches the lowercased host against the given list.
 * pageSafeToOpen instead scans every character of the whole address.
 */
#include "update/UrlRules.h"

namespace orlensound::update
{
namespace
{
    juce::String authorityOf (const juce::String& address)
    {
        return address.fromFirstOccurrenceOf ("://", false, false)
            .upToFirstOccurrenceOf ("/", false, false)
            .upToFirstOccurrenceOf ("?", false, false)
            .upToFirstOccurrenceOf ("#", false, false);
    }

    bool authorityIsPlain (const juce::String& authority)
    {
        return authority.isNotEmpty() && !authority.containsAnyOf ("@\\ %");
    }
} // namespace

bool urlAllowed (const juce::String& address, const juce::StringArray& allowedHosts, bool allowHttpLocal)
{
    const auto isHttps = address.startsWith ("https://");
    const auto isHttp = allowHttpLocal && address.startsWith ("http://");

    if (!isHttps && !isHttp)
        return false;

    const auto authority = authorityOf (address);

    if (!authorityIsPlain (authority))
        return false;

    // Checked on the whole address, so white space in the path or query fails too.
    if (address.containsAnyOf ("\r\n\t "))
        return false;

    auto host = authority.toLowerCase();
    juce::String port;
    auto hasPort = false;

    // Splits at the last colon: "localhost:8080" gives host "localhost" and port "8080". "host:"
    // or "host:8a" fails here.
    if (host.containsChar (':'))
    {
        hasPort = true;
        port = host.fromLastOccurrenceOf (":", false, false);
        host = host.upToLastOccurrenceOf (":", false, false);

        if (port.isEmpty() || !port.containsOnly ("0123456789"))
            return false;
    }

    // Plain http is allowed only for the two loopback names, on any numeric port; the host list is
    // not consulted.
    if (isHttp)
        return host == "127.0.0.1" || host == "localhost";

    if (hasPort && port != "443")
        return false;

    return host.isNotEmpty() && allowedHosts.contains (host);
}

bool pageSafeToOpen (const juce::String& address)
{
    if (!address.startsWith ("https://") || !authorityIsPlain (authorityOf (address)))
        return false;

    // Rejects space and control characters (below 0x21, and 0x7f to 0x9f) as well as the listed
    // quoting and shell characters.
    for (auto character : address)
        if (character < 0x21 || (character >= 0x7f && character < 0xa0) ||
            juce::String ("\"'`$\\").containsChar (character))
            return false;

    return true;
}
} // namespace orlensound::update
