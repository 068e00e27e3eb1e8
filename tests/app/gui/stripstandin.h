// A strip as the page menu reads it: the channel model's UI type names and
// the processing blocks, set by the test.
#pragma once

struct StripStandIn
{
    enum eUIChannelType
    {
        INVALID = -1,
        INPUT = 0,
        AUX = 1,
        GROUP = 2,
        FX_RETURN = 3,
        FX_SEND = 4,
        MATRIX = 5,
        MAIN_LR = 6,
        DCA = 7,
        MUTEGROUP = 8,
        MUTEGROUP_ARRAY = 9,
        SOFTKEY = 10,
        SOFTKEY_ARRAY = 11,
        SOFTROTARY = 12,
        MIDI = 13,
        SPACER = 14,
        PAFL = 15,
        AMM = 16,
        UNUSED = 17,
    };

    eUIChannelType type = INPUT;
    bool hpf = false, gate = false, insert = false, geq = false, peq = false, comp = false;

    eUIChannelType uiChannelType() const { return type; }
    bool hasHPF() const { return hpf; }
    bool hasGate() const { return gate; }
    bool hasInsert() const { return insert; }
    bool hasGEQ() const { return geq; }
    bool hasPEQ() const { return peq; }
    bool hasComp() const { return comp; }

    // An input: HPF, gate, insert, PEQ and compressor, no GEQ.
    static StripStandIn Input() { return {INPUT, true, true, true, false, true, true}; }
    // A mix of the given type: insert, GEQ, PEQ and compressor.
    static StripStandIn Mix(eUIChannelType t = AUX) { return {t, false, false, true, true, true, true}; }
    static StripStandIn Plain(eUIChannelType t) { return {t}; }
};
