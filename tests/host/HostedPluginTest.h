#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace hosted
{
/** A fixture holding one instance of the built bundle, loaded afresh for every test. */
class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle().exists()) << bundle().getFullPathName();
        plugin = load();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace hosted
