// Writes the LV2 bundle's Turtle description (manifest.ttl, Nebulon.ttl)
// from the parameter table, so the ports always match the parameters.
//
//   nebulon_lv2_ttl BUNDLE_FOLDER BINARY_NAME

#include "formats/lv2/Lv2Ports.h"
#include "processor/Effects.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
std::string number (float value)
{
    std::ostringstream text;
    text.precision (9);
    text << value;
    const auto s = text.str();
    return s.find_first_of (".e") == std::string::npos ? s + ".0" : s;
}

void writeAudioPort (std::ostream& out, int index, bool input, const char* symbol, const char* name)
{
    out << "    [\n"
        << "        a lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\" ;\n"
        << "    ] ,\n";
}

void writeControlPort (std::ostream& out, int index, const ParameterDefinition& definition, bool last)
{
    out << "    [\n"
        << "        a lv2:ControlPort , lv2:InputPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << definition.id << "\" ;\n"
        << "        lv2:name \"" << definition.name << "\" ;\n"
        << "        lv2:default " << number (definition.defaultValue) << " ;\n"
        << "        lv2:minimum " << number (definition.start) << " ;\n"
        << "        lv2:maximum " << number (definition.end) << " ;\n";

    if (const char* unit = lv2ports::unitOf (definition.id))
        out << "        units:unit units:" << unit << " ;\n";

    if (definition.kind == ParameterKind::toggle)
        out << "        lv2:portProperty lv2:toggled , lv2:integer ;\n";
    else if (definition.kind == ParameterKind::integer)
    {
        if (std::string_view (definition.id) == "program")
        {
            out << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
            for (size_t model = 0; model < effectDisplayNames.size(); ++model)
                out << "        lv2:scalePoint [ rdfs:label \"" << effectDisplayNames[model] << "\" ; rdf:value " << model + 1 << ".0 ] ;\n";
        }
        else
            out << "        lv2:portProperty lv2:integer ;\n";
    }
    out << "    ]" << (last ? " .\n" : " ,\n");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: nebulon_lv2_ttl BUNDLE_FOLDER BINARY_NAME\n";
        return 2;
    }
    const std::string folder = argv[1], binary = argv[2];

    std::ofstream manifest (folder + "/manifest.ttl");
    manifest << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
             << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
             << "<" << lv2ports::pluginUri << ">\n"
             << "    a lv2:Plugin ;\n"
             << "    lv2:binary <" << binary << "> ;\n"
             << "    rdfs:seeAlso <Nebulon.ttl> .\n\n"
             << "<" << lv2ports::uiUri << ">\n"
             << "    a <http://lv2plug.in/ns/extensions/ui#X11UI> ;\n"
             << "    <http://lv2plug.in/ns/extensions/ui#binary> <" << binary << "> ;\n"
             << "    rdfs:seeAlso <Nebulon.ttl> .\n";

    std::ofstream plugin (folder + "/Nebulon.ttl");
    plugin << "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
           << "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
           << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
           << "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
           << "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
           << "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
           << "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
           << "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
           << "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
           << "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n"
           << "<" << lv2ports::pluginUri << ">\n"
           << "    a lv2:Plugin , lv2:DelayPlugin ;\n"
           << "    doap:name \"Nebulon\" ;\n"
           << "    doap:maintainer [ foaf:name \"Orvane\" ; foaf:homepage <https://www.example.com/nebulon> ; foaf:mbox <mailto:support@example.com> ] ;\n"
           << "    lv2:minorVersion 1 ;\n"
           << "    lv2:microVersion 1 ;\n"
           << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
           << "    lv2:extensionData state:interface ;\n"
           << "    ui:ui <" << lv2ports::uiUri << "> ;\n"
           << "    lv2:port\n";

    writeAudioPort (plugin, 0, true, "in_left", "In Left");
    writeAudioPort (plugin, 1, true, "in_right", "In Right");
    writeAudioPort (plugin, 2, false, "out_left", "Out Left");
    writeAudioPort (plugin, 3, false, "out_right", "Out Right");
    for (int i = 0; i < numParameters; ++i)
        writeControlPort (plugin, lv2ports::firstParameter + i, parameterDefinitions[(size_t) i], i == numParameters - 1);

    // The editor reaches the processor directly and is driven by the host's idle calls.
    plugin << "\n<" << lv2ports::uiUri << ">\n"
           << "    a ui:X11UI ;\n"
           << "    lv2:requiredFeature <http://lv2plug.in/ns/ext/instance-access> , ui:idleInterface ;\n"
           << "    lv2:optionalFeature ui:parent , ui:resize ;\n"
           << "    lv2:extensionData ui:idleInterface .\n";

    if (! manifest.good() || ! plugin.good())
    {
        std::cerr << "nebulon_lv2_ttl: cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
