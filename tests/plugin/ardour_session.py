"""Reads and edits the plug-in's controls in an Ardour 7 session file, for ParametersInHost.sh.

  ardour_session.py automate <session file> <name> <state> [<value>]
      sets the automation state (Off, Play, Write, Touch) of the plug-in's control; with a
      value, the list rises from the control's default at the session's start to that value
      five beats later (a value played only from the start would be in place before the
      transport rolls, as Ardour applies automation where the playhead stands)
  ardour_session.py value <session file> <name>
      the value the session holds: Ardour's control for a VST3 parameter; for an LV2
      parameter (Ardour keeps none) the value in the plug-in's own saved state
  ardour_session.py events <session file> <name>
      how many points the control's automation list holds
  ardour_session.py number <session file> <name>
      the parameter's number for Ardour's OSC surface (from 1)

A VST3 control is named after the parameter and automated as "parameter-<index>"; an LV2 one
is the property "property-<plug-in URI>:<name>", its automation list named the same.
"""
import glob, os, re, sys
import xml.etree.ElementTree as ET


def plugin(tree):
    for processor in tree.iter("Processor"):
        if processor.get("name") == "Quellmark Zarn":
            return processor
    sys.exit("no Zarn in the session")


def control(processor, name):
    for candidate in processor.iter("Controllable"):
        if candidate.get("name") == name or candidate.get("name", "").endswith(":" + name):
            return candidate
    sys.exit("no control " + name)


def automation_id(found):
    return "parameter-" + found.get("parameter") if found.get("parameter") is not None else found.get("name")


def automation_list(processor, found):
    for candidate in processor.iter("AutomationList"):
        if candidate.get("automation-id") == automation_id(found):
            return candidate
    sys.exit("no automation list for " + found.get("name"))


# JUCE's MemoryBlock::toBase64Encoding: "<size>.<characters>", 6 bits a character, the
# lowest bits first.
def juce_base64(text):
    size, _, characters = text.partition(".")
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    bits = 0
    for i, character in enumerate(characters):
        bits |= table.index(character) << (6 * i)
    return bits.to_bytes((6 * len(characters) + 7) // 8, "little")[: int(size)]


def lv2_state_value(path, name):
    states = sorted(glob.glob(os.path.join(os.path.dirname(path), "plugins", "*", "state*", "state.ttl")),
                    key=os.path.getmtime)
    if not states:
        sys.exit("no saved LV2 state")
    text = open(states[-1]).read()
    encoded = re.search(r'"""?(\d+\.[.A-Za-z0-9+]+)"?""', text) or re.search(r'"(\d+\.[.A-Za-z0-9+]+)"', text)
    blob = juce_base64(encoded.group(1)).decode("utf-8", "replace")
    return re.search(r'\b' + re.escape(name) + r'="([^"]*)"', blob).group(1)


def main():
    command, path, name = sys.argv[1:4]
    tree = ET.parse(path)
    processor = plugin(tree)
    found = control(processor, name)
    if command == "automate":
        listed = automation_list(processor, found)
        listed.set("state", sys.argv[4])
        if len(sys.argv) > 5:
            for old in listed.findall("events"):
                listed.remove(old)
            start = found.get("value", "0.5")
            ET.SubElement(listed, "events").text = "b0 %s\nb9600 %s\nb192000000 %s\n" % (start, sys.argv[5], sys.argv[5])
        tree.write(path, xml_declaration=True, encoding="UTF-8")
    elif command == "value":
        print(found.get("value") if found.get("value") is not None else lv2_state_value(path, name))
    elif command == "events":
        events = automation_list(processor, found).find("events")
        print(len((events.text or "").split()) // 2 if events is not None else 0)
    elif command == "number":
        print(int(found.get("parameter")) + 1)


main()
