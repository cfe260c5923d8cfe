; screen_adaptive_unpack: the 8086 real-mode unpacker of an adaptive screen
; stream (the stream scrpack writes in its adaptive layout): LZ tokens of whole
; cells, every decision coded with an adaptive probability by a byte-wise ANS
; coder. Include it and call it near. docs/FORMAT.md describes the stream.
;
; Size: 133 bytes, read off the assembled binary; the tests check it.
;
; Machine code: position-independent (only relative jumps and calls; the one
; absolute address is its table's, below), entry at its first byte; 8086 only,
; so it runs on an 8088, an 8086, a V20 and everything after them.
;
; Expects:
;   DS:SI  the first byte of the stream
;   ES:DI  where the screen's first byte goes (any offset); the screen takes as
;          many bytes as the stream says (whole 160-byte rows, as packed), up to
;          65440, within the ES segment
;   DF = 0 (cld)
; Memory: its probability table, 608 bytes at DS:SCREEN_ADAPTIVE_TABLE, which
;   it sets up at each call; define SCREEN_ADAPTIVE_TABLE before the include to
;   move it (a multiple of 256; the default, 0F800h, is the end of a .COM's
;   segment below the 2 KiB its stack may take). The stream must not lie there.
; Returns / changes:
;   DI     advanced by the screen's size: just past its last byte
;   SI     just past the last stream byte read: the stream holds its own end,
;          so no count can be wrong; it writes the screen's bytes and no others
;   AX, BX, CX, DX and the flags change; BP, SP and the segment registers are
;   kept
; Stack: 10 bytes with its own return address.
; Time: about 60 ms for a typical 80x25 screen at DOSBox cycles=fixed 3000
;   (docs/BENCHMARKS.md has the measured figures).
;
; How it reads: DX is the coder's state x, first the stream's first word. Each
; decision has a probability p (a 1 is p/256 likely) at BX; with s = x mod 256
; the decision is 1 when s < p, and x becomes p * (x / 256) + s for a 1,
; (256 - p) * (x / 256) + s - p for a 0; when x < 256 it takes the next stream
; byte in below it. Then p moves a 1/8 of the way toward the decision. A cell is a literal (flag 0: its character from a tree of 255
; probabilities, then 1 if its attribute is the one before it, else the
; attribute from a second tree) or a match (flag 1: an Elias-gamma offset in
; cells and an Elias-gamma length in cells, their flags and bits each with a
; probability for its step). The offset code whose 16 bits overflow CX ends
; the stream.

        cpu     8086

%ifndef SCREEN_ADAPTIVE_TABLE
%define SCREEN_ADAPTIVE_TABLE 0F800h
%endif
%if (SCREEN_ADAPTIVE_TABLE) & 0FFh
%error "SCREEN_ADAPTIVE_TABLE must be a multiple of 256"
%endif

screen_adaptive_unpack:
        mov     bx, 260h                ; the table's bytes, all 80h: even odds
.clear: mov     byte [bx+SCREEN_ADAPTIVE_TABLE-1], 80h
        dec     bx
        jnz     .clear
        lodsw
        xchg    ax, dx                  ; the coder's state
.cell:  mov     bx, SCREEN_ADAPTIVE_TABLE ; the match flag
        call    .bit
        jc      .match
        call    .tree                   ; the character
        stosb
        mov     bx, SCREEN_ADAPTIVE_TABLE + 100h ; the attribute as before?
        call    .bit
        es mov  al, [di-2]
        jc      .put
        call    .tree                   ; the attribute
.put:   stosb
        jmp     .cell
.match: mov     bh, (SCREEN_ADAPTIVE_TABLE >> 8) + 2 ; the offset (BL is 0)
        call    .gamma
        jcxz    .ret                    ; the end code
        neg     cx
        add     cx, cx                  ; the bytes back, negative
        push    cx
        mov     bl, 40h                 ; the length, in the same page
        call    .gamma
        pop     bx
.copy:  es mov  ax, [bx+di]             ; a cell at a time
        stosw
        loop    .copy
        jmp     .cell

.gamma: mov     cx, 1                   ; the value's leading 1
.more:  call    .bit                    ; a further bit?
        jnc     .ret
        inc     bx
        call    .bit
        adc     cx, cx
        inc     bx
        jmp     .more

.tree:  inc     bx                      ; BX: the tree's page; node 1 first
.node:  call    .bit
        adc     bl, bl                  ; the node's child; the 1 put in first
        jnc     .node                   ; leaves BL after 8 bits
        xchg    ax, bx                  ; AL: the byte
.ret:   ret

.bit:   mov     al, 32
        mul     byte [bx]               ; AH = p / 8
        mov     al, [bx]
        cmp     dl, al                  ; CF: the decision, s < p
        pushf
        jnc     .zero
        sub     ah, 31                  ; a 1: p + (255 - p) / 8
        jmp     short .move
.zero:  sub     dl, al                  ; a 0: s - p, and 256 - p
        neg     al
.move:  sub     [bx], ah
        mul     dh
        add     al, dl                  ; the new x
        adc     ah, 0
        jnz     .done                   ; x < 256: the next byte in below it
        mov     ah, al
        lodsb
.done:  xchg    ax, dx
        popf
        ret
