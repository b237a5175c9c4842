/*
 * Tests that a HostParameter built over each host index shows that table record's name, default
 * and value text, and writes host values through the table's index API. The fixture shares one
 * ParameterTable among all the parameters, so a value set through a parameter can be read back
 * from the table. The table has an empty setter factory, and its preset-changed callback only
 * counts how often it fires. Member order matters: the counter is built before the table whose
 * callback uses it, and the table before the constructor body wraps its indices.
 */
#include "engine/parameters/HostParameter.h"
#include "engine/parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{

class HostParameters : public ::testing::Test
{
protected:
    HostParameters()
    {
        // One wrapper per host index, each holding a reference into the same table.
        for (int index = 0; index < ParameterTable::numHostParameters; ++index)
            parameters.push_back (std::make_unique<HostParameter> (table, index));
    }

    int presetChangedReports = 0;
    ParameterTable table { {}, [this] { ++presetChangedReports; } };
    std::vector<std::unique_ptr<HostParameter>> parameters;
};

TEST_F (HostParameters, UseTheRecordNamesAsUniqueIds)
{
    std::set<juce::String> ids;

    for (int index = 0; index < ParameterTable::numHostParameters; ++index)
    {
        const auto& parameter = *parameters[(size_t) index];
        EXPECT_EQ (parameter.getParameterID(), table.getSlot (index)->getName());
        EXPECT_EQ (parameter.getName (1024), table.getSlot (index)->getName());
        EXPECT_EQ (parameter.getDefaultValue(), table.getSlot (index)->getDefault());
        ids.insert (parameter.getParameterID());
    }

    // 92 distinct ids means no two host records share a name.
    EXPECT_EQ (ids.size(), 92u);
    EXPECT_EQ (parameters[0]->getParameterID(), "Glide_1");
    EXPECT_EQ (parameters[91]->getParameterID(), "Monophon");
    // getName truncates to the length asked for, so "OscillatorModulationMode_1" becomes its first
    // 8 characters.
    EXPECT_EQ (parameters[4]->getName (8), "Oscillat") << "hosts may ask for short names";
}

TEST_F (HostParameters, SetThroughTheIndexApi)
{
    parameters[1]->setValue (0.25f);

    EXPECT_EQ (table.getParameterValue (1), 0.25f);
    EXPECT_EQ (parameters[1]->getValue(), 0.25f);
    EXPECT_TRUE (table.getAndClearChangedFlag (1));
    // A host set reports one preset change, the same way a set through the table's index API does.
    EXPECT_EQ (presetChangedReports, 1) << "host automation marks the preset";

    parameters[1]->setValue (std::numeric_limits<float>::quiet_NaN());
    parameters[1]->setValue (std::numeric_limits<float>::infinity());
    // Neither NaN nor infinity reaches the record, and neither one fires the preset callback.
    EXPECT_EQ (parameters[1]->getValue(), 0.25f) << "non-finite host values are refused";
    EXPECT_EQ (presetChangedReports, 1);
}

TEST_F (HostParameters, ShowTheRecordsValueTextForAnyValue)
{
    EXPECT_EQ (parameters[1]->getText (0.0f, 1024), "-24.00  st");
    EXPECT_EQ (parameters[1]->getText (1.0f, 1024), "+24.00  st");
    // The length limit cuts the full text "+24.00  st" down to its first three characters.
    EXPECT_EQ (parameters[1]->getText (1.0f, 3), "+24");
    EXPECT_EQ (parameters[88]->getText (0.95f, 1024), "Chord (Grow)");
    EXPECT_EQ (parameters[0]->getLabel(), "") << "the unit is part of the text";

    parameters[14]->setValue (1.0f);
    // Index 14 is Attack_1; at 1.0 it reads ten seconds.
    EXPECT_EQ (parameters[14]->getCurrentValueAsText(), "10.00  s");
}

TEST_F (HostParameters, TypedTextLeavesTheValueWhereItIs)
{
    parameters[2]->setValue (0.4f);
    // Both parseable and unparseable text return the current value 0.4, never a value parsed from
    // the text.
    EXPECT_EQ (parameters[2]->getValueForText ("75%"), 0.4f);
    EXPECT_EQ (parameters[2]->getValueForText ("rubbish"), 0.4f);
}

} // namespace
