// Writes the LV2 bundle's Turtle description (manifest.ttl, Nebulon.ttl)
// from the parameter table, so the ports always match the parameters.
//
//   nebulon_lv2_ttl BUNDLE_FOLDER BINARY_NAME

#include "formats/lv2/Lv2Ports.h"
#include "formats/lv2/TurtleLiterals.h"
#include "processor/Effects.h"
#include "processor/Subdivisions.h"
#include "processor/TapeHeads.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A named value of an integer control, shown by hosts in place of the number.
struct ScalePoint
{
    // Written through turtle::decimal, so even an integer code reads back as a decimal such as
    // "3.0" in rdf:value.
    float value;
    std::string label;
};

// The heads a "Mode (Tape)" value switches on, in time order as the panel's
// buttons read: "I + III", or "no head" for the silent setting.
std::string headsLabel (int mask)
{
    // Heads are tested from 0 up, so the names come in head order, joined by " + "; a mask holding
    // only the bits of heads 0 and 2 gives names[0] + " + " + names[2], and mask 0 matches no head
    // and falls through to "no head".
    std::string label;
    for (int head = 0; head < TapeHeads::count; ++head)
        if ((mask & TapeHeads::bitOf (head)) != 0)
            label += (label.empty() ? "" : " + ") + std::string (TapeHeads::names[head]);
    return label.empty() ? "no head" : label;
}

// An id not listed here gets no points, and writeControlPort then leaves out lv2:enumeration.
// Program points start at 1 to match the Effect numbering (analog = 1), subdivision codes at 0,
// and the tape mode lists every mask from 0 to 2^count − 1, e.g. eight points for three heads.
std::vector<ScalePoint> scalePointsOf (std::string_view id)
{
    std::vector<ScalePoint> points;
    if (id == "program")
        for (size_t model = 0; model < effectDisplayNames.size(); ++model)
            points.push_back ({ (float) model + 1.0f, effectDisplayNames[model] });
    else if (id == "subdivision")
        for (size_t code = 0; code < subdivisionNames.size(); ++code)
            points.push_back ({ (float) code, subdivisionNames[code] });
    else if (id == "nimbusMode")
        points = { { 0.0f, "main tap" }, { 1.0f, "main and 2/3 taps" }, { 2.0f, "main and 3/4 taps" }, { 3.0f, "average of main and 3/4 taps" } };
    else if (id == "multiheadMode")
        for (int mask = 0; mask < (1 << TapeHeads::count); ++mask)
            points.push_back ({ (float) mask, headsLabel (mask) });
    return points;
}

// Opens a port's description with what every port states.
void openPort (std::ostream& out, const char* classes, int index, std::string_view symbol, std::string_view name)
{
    // The bracket is left open: every caller must add its own statements and then close it with "]
    // ," or, for the last port, "] .".
    out << "    [\n"
        << "        a " << classes << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\" ;\n";
}

// A control port's range, in the parameter's own units.
void writeRange (std::ostream& out, const ParameterDefinition& definition)
{
    // Shared by the control ports and the delay-time output port, so both report the same range.
    out << "        lv2:default " << turtle::decimal (storedDefault (definition)) << " ;\n"
        << "        lv2:minimum " << turtle::decimal (definition.start) << " ;\n"
        << "        lv2:maximum " << turtle::decimal (definition.end) << " ;\n";
}

// The caller chooses the index; writePlugin gives the audio ports 0 to 3.
void writeAudioPort (std::ostream& out, int index, bool input, const char* symbol, const char* name)
{
    openPort (out, input ? "lv2:AudioPort , lv2:InputPort" : "lv2:AudioPort , lv2:OutputPort", index, symbol, name);
    out << "    ] ,\n";
}

void writeControlPort (std::ostream& out, int index, const ParameterDefinition& definition)
{
    // The parameter's id becomes the port symbol, so port symbols and parameter ids stay the same
    // strings.
    openPort (out, "lv2:ControlPort , lv2:InputPort", index, definition.id, definition.name);
    writeRange (out, definition);

    // A unit is written only when unitOf returns one.
    if (const char* unit = lv2ports::unitOf (definition.id))
        out << "        units:unit units:" << unit << " ;\n";

    // Computed before the kind test because it decides whether an integer port is an enumeration;
    // the points themselves are written for any kind the parameter has.
    const auto points = scalePointsOf (definition.id);
    if (definition.kind == ParameterKind::toggle)
        out << "        lv2:portProperty lv2:toggled , lv2:integer ;\n";
    else if (definition.kind == ParameterKind::integer)
        out << "        lv2:portProperty lv2:integer" << (points.empty() ? "" : " , lv2:enumeration") << " ;\n";
    for (const auto& point : points)
        out << "        lv2:scalePoint [ rdfs:label \"" << point.label << "\" ; rdf:value " << turtle::decimal (point.value) << " ] ;\n";
    out << "    ] ,\n";
}

// The host's transport reaches the plug-in here; hosts without one may leave
// it unconnected.
void writeEventsPort (std::ostream& out)
{
    // The index and symbol come from lv2ports, the same place writePlugin's other port indices
    // start from.
    openPort (out, "lv2:InputPort , atom:AtomPort", lv2ports::eventsInput, lv2ports::eventsInputSymbol, "Events In");
    out << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "    ] ,\n";
}

void writeDelayTimeInUsePort (std::ostream& out, const ParameterDefinition& delayTime)
{
    // Ends with " ." rather than " ,", closing the lv2:port list and the plug-in's description, so
    // this port must stay the last one written.
    openPort (out, "lv2:ControlPort , lv2:OutputPort", lv2ports::delayTimeInUse, lv2ports::delayTimeInUseSymbol, "Delay Time (in use)");
    writeRange (out, delayTime);
    out << "        units:unit units:ms ;\n"
        << "    ] .\n";
}

// What describes the bundle besides the plug-in: its entries in the
// manifest, each a subject with the file that describes it.
struct ManifestEntry
{
    // Written inside angle brackets, so it must be a full URI.
    std::string subject;
    // Written as it stands: a prefixed name only works with the manifest's lv2 and rdfs prefixes,
    // which is why main gives the UI type as a full IRI.
    std::string type;
    std::string extra; // further statements, each ending in " ;\n"
};

// Declares just the lv2 and rdfs prefixes; any other vocabulary in an entry must be spelled out in
// full.
void writeManifest (std::ostream& out, const std::vector<ManifestEntry>& entries)
{
    out << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    // Every entry points to the same description file, which writePlugin fills.
    for (const auto& entry : entries)
        out << "\n<" << entry.subject << ">\n"
            << "    a " << entry.type << " ;\n"
            << entry.extra << "    rdfs:seeAlso <Nebulon.ttl> .\n";
}

void writePlugin (std::ostream& out)
{
    out << "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
        << "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
        << "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
        << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
        << "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
        << "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        << "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
        << "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
        << "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n"
        << "<" << lv2ports::pluginUri << ">\n"
        << "    a lv2:Plugin , lv2:DelayPlugin ;\n"
        << "    doap:name \"Nebulon\" ;\n"
        << "    doap:maintainer [ foaf:name \"Orvane\" ; foaf:homepage <https://www.example.com/nebulon> ; foaf:mbox <mailto:support@example.com> ] ;\n"
        << "    lv2:minorVersion " << lv2ports::minorVersion << " ;\n"
        << "    lv2:microVersion " << lv2ports::microVersion << " ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui <" << lv2ports::uiUri << "> ;\n"
        << "    lv2:port\n";

    // Audio ports take 0 to 3; the control ports follow from lv2ports::firstParameter in
    // parameter-table order, then the events port and the delay-time output.
    writeAudioPort (out, 0, true, "in_left", "In Left");
    writeAudioPort (out, 1, true, "in_right", "In Right");
    writeAudioPort (out, 2, false, "out_left", "Out Left");
    writeAudioPort (out, 3, false, "out_right", "Out Right");
    for (int i = 0; i < numParameters; ++i)
        writeControlPort (out, lv2ports::firstParameter + i, parameterDefinitions[(size_t) i]);
    writeEventsPort (out);
    // The output port borrows the "delayTime" parameter's range, so it can report any value that
    // parameter can hold.
    writeDelayTimeInUsePort (out, parameterDefinitions[(size_t) parameterIndexOf ("delayTime")]);

    // The editor reaches the processor directly and is driven by the host's idle calls.
    out << "\n<" << lv2ports::uiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature <http://lv2plug.in/ns/ext/instance-access> , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent , ui:resize , urid:map , opts:options ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface .\n";
}
} // namespace

int main (int argc, char** argv)
{
    // Exit codes: 2 for wrong arguments, 1 when a file cannot be written, 0 on success.
    if (argc != 3)
    {
        std::cerr << "usage: nebulon_lv2_ttl BUNDLE_FOLDER BINARY_NAME\n";
        return 2;
    }
    const std::string folder = argv[1], binary = argv[2];

    // The binary name reaches both entries, so plug-in and UI load from the same file.
    const std::vector<ManifestEntry> entries {
        { lv2ports::pluginUri, "lv2:Plugin", "    lv2:binary <" + binary + "> ;\n" },
        { lv2ports::uiUri, "<http://lv2plug.in/ns/extensions/ui#X11UI>", "    <http://lv2plug.in/ns/extensions/ui#binary> <" + binary + "> ;\n" },
    };
    // Both files are written before anything is checked; a stream that failed to open ignores the
    // writes, so the single good() test below catches a failure in either.
    std::ofstream manifest (folder + "/manifest.ttl");
    writeManifest (manifest, entries);

    std::ofstream plugin (folder + "/Nebulon.ttl");
    writePlugin (plugin);

    if (! manifest.good() || ! plugin.good())
    {
        std::cerr << "nebulon_lv2_ttl: cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
