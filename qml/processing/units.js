// Texts of the console's value codes on the dynamics tabs.
.pragma library

// A gain code: 0x8000 is 0 dB, 256 steps per dB; 0 is no signal.  Signed
// as every gain of the pages: "+4.7 dB", "0.0 dB", "-13.5 dB".
function gainText(code) {
    if (code === 0)
        return "-Inf dB"
    const db = ((code - 0x8000) / 256).toFixed(1)
    return (Number(db) > 0 ? "+" : "") + (Number(db) === 0 ? "0.0" : db) + " dB"
}

// An amount of gain taken away (a depth), in the gain code: "20.0 dB".
function depthText(code) {
    return ((code - 0x8000) / 256).toFixed(1) + " dB"
}

// A level in whole dB, signed as the gains are: "+14 dB", "0 dB", "-64 dB".
function wholeDbText(db) {
    return (db > 0 ? "+" : "") + db + " dB"
}

// A time code: 10^((code - 1) * 11/65536) microseconds, 0 for code 0.  The
// code's decade (the code of 100 s, 10 s, 1 s ...) chooses the unit and
// the decimals, as the console shows it: 35747 (1 s) reads "1.00 s",
// 23832 (10 ms) "10.0 ms".
function timeText(code) {
    if (code <= 0)
        return "0 ms"
    const s = Math.pow(10, (code - 1) * 0.0001678466796875) * 1e-6
    const decades = [[47663, " s", 1, 0], [41705, " s", 1, 1], [35747, " s", 1, 2], [29790, " ms", 1e3, 0],
                     [23832, " ms", 1e3, 1], [17874, " ms", 1e3, 2], [11916, " \u00b5s", 1e6, 0],
                     [5958, " \u00b5s", 1e6, 1]]
    for (let i = 0; i < decades.length; ++i) {
        if (code >= decades[i][0])
            return (s * decades[i][2]).toFixed(decades[i][3]) + decades[i][1]
    }
    return (s * 1e6).toFixed(2) + " \u00b5s"
}

// A frequency code: 4 * 2^(code / 4608) Hz.  The value as it reads
// chooses the form: "20.0 kHz", "1.00 kHz", "365 Hz", "20.0 Hz"; 9996 Hz,
// which reads as 10 kHz to two decimals, reads "10.0 kHz" as 10 kHz does.
function freqText(code) {
    const hz = 4 * Math.pow(2, code / 4608)
    const whole = Math.round(hz)
    if (Math.round(hz / 10) >= 1000)
        return (hz / 1000).toFixed(1) + " kHz"
    if (whole >= 1000)
        return (hz / 1000).toFixed(2) + " kHz"
    return whole >= 100 ? hz.toFixed(0) + " Hz" : hz.toFixed(1) + " Hz"
}

// What a control reads for a value the console holds outside its range
// (`min` to `max`): "Over range" above it, "Under range" below; empty
// inside it.
function outOfRangeText(value, min, max) {
    return value > max ? "Over range" : value < min ? "Under range" : ""
}

// One of a model's numbered steps, 0 to `last`: "3 / 5".
function stepText(step, last) {
    return outOfRangeText(step, 0, last) || step + " / " + last
}

// The text of a control's value: `unit` "dB" (gain code), "depth" (a gain
// code taken away), "time" (time
// code), anything else the raw value.  `code` is the console value.
function valueText(unit, code) {
    switch (unit) {
    case "dB": return gainText(code)
    case "depth": return depthText(code)
    case "time": return timeText(code)
    default: return String(code)
    }
}

// Delays count samples at 96 kHz: 96 samples a millisecond.
// The text of a delay, in ms rounded down to a tenth: 960 reads "10.0 ms".
function delayText(samples) {
    return (Math.floor(samples * 10 / 96) / 10).toFixed(1) + " ms"
}

// The samples of the longest delay of `seconds` (truncated, as a time is
// sent): 0.3413 s is 32764 samples.
function delaySamples(seconds) {
    return Math.floor(seconds * 96000)
}

// The fewest samples that read `tenths` tenths of a millisecond.
function delayTenth(tenths) {
    return Math.ceil(tenths * 96 / 10)
}

// A tenth of a millisecond up (`by` 1) or down (-1) from `samples`: the
// first value that reads the next tenth, within 0 to `max`.
function delayStep(samples, by, max) {
    let tenths = Math.floor(samples * 10 / 96)
    if (by > 0)
        tenths += 1
    else if (samples <= delayTenth(tenths))
        tenths -= 1
    return Math.max(0, Math.min(max, delayTenth(tenths)))
}
