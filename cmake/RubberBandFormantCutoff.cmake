# One correction to Rubber Band 4.0.0's live shifter, made to the unpacked pinned source when the
# build is configured (nothing of the library is kept in this repository).
#
# To keep the formants, the live shifter smooths the spectrum it analyses into an envelope (a
# cepstrum cut at sampleRate / 650 coefficients: details finer than about 650 Hz are dropped)
# and moves it back. It resamples its input by 1 / pitch scale before analysing it when the scale
# is above 1, so there the harmonics it sees lie pitch-scale times further apart: an octave up a
# voice above about 325 Hz has them more than 650 Hz apart, the "envelope" follows each harmonic,
# and moving it back lifts what lies between them by up to 35 dB. Sung an octave up, the noise
# between the harmonics then came out 18 to 30 dB below the fundamental at half its pitch: a
# growl an octave below the note that an independent tracker reads as the note. The cut is
# made at the same detail of the voice as before resampling: sampleRate x the input's
# resampling ratio / 650 (unchanged at pitch scales up to 1).
function(tslv_patch_rubberband_formant_cutoff source_dir)
    set(file "${source_dir}/src/finer/R3LiveShifter.cpp")
    set(original "int cutoff = int(floor(m_parameters.sampleRate / 650.0));")
    set(corrected "int cutoff = int(floor(m_parameters.sampleRate * getInRatio() / 650.0));")
    file(READ "${file}" text)
    string(FIND "${text}" "${corrected}" done)
    if(done GREATER_EQUAL 0)
        return()
    endif()
    string(FIND "${text}" "${original}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${file} does not hold the line the formant-cutoff correction replaces")
    endif()
    string(REPLACE "${original}" "${corrected}" text "${text}")
    file(WRITE "${file}" "${text}")
    message(STATUS "rubberband: formant cutoff follows the input's resampling (R3LiveShifter.cpp)")
endfunction()
