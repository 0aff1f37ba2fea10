#include <gtest/gtest.h>

#include "engine/KalvorAudioProcessor.h"

TEST (Processor, ReportsItsName)
{
    KalvorAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Kalvor");
}
