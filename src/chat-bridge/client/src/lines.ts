// The adapter's two streams: one JSON object per line, read from standard input and written to standard output.
//
// The bridge sends requests {"id", "op", ...} and answers {"answer", "value"} to the adapter's store questions.
// The adapter sends answers {"reply", "ok", "value" | "error", "offline"}, events {"event", ...}, store writes
// {"store", ...} and store questions {"ask", "store", ...}.

import { createInterface } from 'node:readline';

/** The longest line either side writes: a 16 MiB download in base64 with room for its fields. */
export const MaxLine = 24 * 1024 * 1024;

export type Line = Record<string, unknown>;

export interface Channel {
    write(line: Line): void;
    /** Asks the bridge a question about its store and waits for the answer. */
    ask(question: Line): Promise<unknown>;
}

export class LineChannel implements Channel {
    private nextAsk = 1;
    private readonly waiting = new Map<number, (value: unknown) => void>();

    constructor(private readonly out: (text: string) => void) {}

    write(line: Line): void {
        this.out(JSON.stringify(line) + '\n');
    }

    ask(question: Line): Promise<unknown> {
        const ask = this.nextAsk++;
        return new Promise(resolve => {
            this.waiting.set(ask, resolve);
            this.write({ ask, ...question });
        });
    }

    /** Hands an answer line to the question waiting for it; false for any other line. */
    answer(line: Line): boolean {
        if (typeof line.answer !== 'number')
            return false;
        const resolve = this.waiting.get(line.answer);
        this.waiting.delete(line.answer);
        resolve?.(line.value);
        return true;
    }
}

/** Calls `onLine` for every line of standard input that is a JSON object and `onEnd` once when input ends. */
export function readLines(onLine: (line: Line) => void, onEnd: () => void): void {
    const reader = createInterface({ input: process.stdin, crlfDelay: Infinity });
    reader.on('line', text => {
        if (text.length > MaxLine)
            return;
        let line: unknown;
        try {
            line = JSON.parse(text);
        } catch {
            return;
        }
        if (line && typeof line === 'object' && !Array.isArray(line))
            onLine(line as Line);
    });
    reader.on('close', onEnd);
}
