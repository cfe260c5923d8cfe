; screen_model_unpack: the 8086 real-mode unpacker of a screen model stream
; (the stream scrpack writes in its model layout): a context-mixing model of the
; screen's bits with a binary range coder, the same integer steps as the
; screen_model library's unpacker, so that both give the same bytes. Include it
; with
;     %define SCREEN_MODEL_TABLES 2000h   ; or nothing: 1000h
;     %include "screen_model_unpack.asm"
; and call it near. docs/FORMAT.md describes the stream and the model.
;
; Size: 587 bytes, read off the assembled binary; the tests check it.
;
; Machine code: position-independent (only relative jumps and calls; the one
; address it keeps, its contexts' list, it takes from the stack), entry at its
; first byte; nasm -f bin of this file gives the same bytes at any org for one
; SCREEN_MODEL_TABLES.
;
; Memory: 65,536 + 16,768 bytes from the segment CS + SCREEN_MODEL_TABLES
; (paragraphs; the default 1000h is the 64 KB after the program's own): 64 KB of
; counters, then in the next segment 16 KB of tables, its weights and state and
; the stack it runs on. It builds them at each call and touches no other memory
; than them, the screen and the return address on the caller's stack.
;
; Expects:
;   DS:SI  the first byte of the stream
;   ES:DI  where the screen's first byte goes; the screen takes as many bytes as
;          the stream's first word says (any number of 160-byte rows, at most
;          408), within the ES segment
;   DF = 0 (cld)
; Returns / changes:
;   SI     just past the last stream byte read
;   DI     past the screen's last byte
;   AX, BX, CX, DX, BP and the flags change; SP and the segment registers are
;          kept
; Stack: 2 bytes of the caller's (its return address); interrupts that come
;   while it runs use its own stack.
; Time: about 2.4 s for an 80x25 screen at DOSBox cycles=fixed 3000.
;
; How it decodes: the attributes (odd offsets) first, then the characters, each
; byte from its top bit. For each byte a few contexts (the descriptors after
; each `call .plane`: screen offsets of known bytes, 2d for a byte d, +1 for a
; 0, 80h closing a context, 7Fh the list) are hashed; each bit's counter is at
; 2 (hash + c0), its probability stretched, the stretches mixed by the plane's
; and bit's weights, squashed into p, and p splits the coder's range; then the
; weights learn from the error and the counters move towards the bit.

        cpu     8086

%ifndef SCREEN_MODEL_TABLES
%define SCREEN_MODEL_TABLES 1000h
%endif

screen_model_unpack:
; Every name it defines but its own is local to it (.F_SIZE is
; screen_model_unpack.F_SIZE), so that none clashes with a name of the intro.

; In the second segment of the memory, which is also the routine's stack and frame:
.ST             equ     0000h   ; stretch, 8x, by 2p (p = 0..4095)
.SQ             equ     2000h   ; squash p, by 2 (x + 2048)
.SQ0            equ     3000h   ; squash at x = 0
.WT             equ     4000h   ; weights: 4000h + plane * 64 + bit * 8 + 2 j
.BASE           equ     4080h   ; the byte's contexts: their hashes
.SLOT           equ     4088h   ;   their counters' places for this bit
.STR            equ     4090h   ;   their stretched probabilities
.TOP            equ     4180h   ; the top of the routine's stack

; The frame: bp points at what the entry pushed last.
.F_BITS         equ     0       ; the bit buffer, with a marker 1 below its bits
.F_RANGE        equ     2
.F_CSEG         equ     4       ; the counters' segment
.F_CODE         equ     6
.F_SI           equ     8       ; the stream: offset, then segment (lds)
.F_SIZE         equ     12      ; the screen: bytes, first offset, segment
.F_START        equ     14
.F_SCR          equ     16
.F_SP           equ     18      ; the caller's stack
.F_SS           equ     20
.F_P            equ     -2      ; the byte being decoded
.F_DESC         equ     -4      ; the plane's descriptors
.F_END          equ     -6      ; .BASE + 2 contexts
.F_C0           equ     -8      ; the bits so far behind a leading 1
.F_MASK         equ     -10     ; 0FFF0h after a 1, 0 after a 0
.F_ERR          equ     -12
.F_SET          equ     -14     ; the weights of this plane and bit, less .BASE + 2
.F_PLANE        equ     -16     ; .WT + 64 * plane
.F_RET          equ     -18     ; past the plane's descriptors
.F_LOCALS       equ     18

        lodsw                           ; the screen's byte count
        xchg    ax, bx
        lodsw
        xchg    al, ah                  ; the code's first 16 bits, high byte first
        xchg    ax, dx
        mov     ax, cs
        add     ax, SCREEN_MODEL_TABLES + 1000h
        mov     cx, sp
        mov     bp, ss
        mov     ss, ax
        mov     sp, .TOP
        push    bp                      ; .F_SS
        push    cx                      ; .F_SP
        push    es                      ; .F_SCR
        push    di                      ; .F_START
        push    bx                      ; .F_SIZE
        push    ds                      ; .F_SI + 2
        push    si                      ; .F_SI
        push    dx                      ; .F_CODE
        mov     ds, ax
        mov     es, ax
        sub     ah, 10h
        push    ax                      ; .F_CSEG
        mov     ax, 0FFFFh
        push    ax                      ; .F_RANGE
        mov     al, 80h
        push    ax                      ; .F_BITS
        mov     bp, sp
        sub     sp, .F_LOCALS

        ; squash: q = 2^23 (24 bits in dl:ax) loses 1/256 of itself per step
        mov     si, .SQ0
        mov     di, si
        mov     dl, 80h
        xor     ax, ax
        mov     cl, 4
.squash:
        mov     bl, ah
        mov     bh, dl
        shr     bx, cl                  ; q >> 12
        inc     bx
        mov     [si], bx                ; below x = 0: (q >> 12) + 1
        neg     bx
        add     bh, 10h
        xchg    ax, bx
        stosw                           ; above: 4095 - (q >> 12)
        xchg    ax, bx
        dec     si
        dec     si
        sub     al, ah
        sbb     ah, dl
        sbb     dl, 0
        cmp     di, .WT + 2
        jne     .squash

        ; stretch: for each p the first x whose squash reaches it, 8x
        xor     di, di
        mov     si, .SQ
        xor     cx, cx
.stretch:
        cmp     [si], cx
        jae     .put
        lodsw
        jmp     .stretch
.put:   lea     ax, [si - .SQ0]
        shl     ax, 1
        shl     ax, 1
        stosw
        inc     cx
        cmp     di, .SQ
        jb      .stretch

        mov     di, .WT
        mov     cx, 64
        mov     ax, 2500
        rep     stosw
        mov     es, [bp + .F_CSEG]
        xor     di, di
        mov     ch, 80h
        mov     ax, cx
        rep     stosw                   ; every counter: p = 1/2, no count

        mov     ax, [bp + .F_START]
        inc     ax
        mov     [bp + .F_P], ax          ; the attributes from the second byte
        mov     word [bp + .F_PLANE], .WT
        call    .plane
        db      0FFh, 80h, 0B0h, 80h, 0FFh, 0FEh, 80h, 7Fh
        call    .plane
        db      0FFh, 80h, 0B0h, 80h, 00h, 80h, 00h, 0FFh, 0FEh, 80h, 7Fh
        mov     cx, [bp + .F_SP]
        mov     dx, [bp + .F_SS]
        mov     es, [bp + .F_SCR]
        mov     di, [bp + .F_START]
        add     di, [bp + .F_SIZE]
        lds     si, [bp + .F_SI]
        mov     ss, dx
        mov     sp, cx
        ret

.plane: pop     word [bp + .F_DESC]
.byte:  mov     si, [bp + .F_DESC]
        mov     es, [bp + .F_SCR]
        mov     bx, .BASE
        mov     cx, [bp + .F_PLANE]
.context:
        add     cx, 2F01h               ; its number: .WT + 64 * plane + 2F01h (j + 1)
        mov     dx, cx
.descriptor:
        cs lodsb
        cmp     al, 80h
        je      .closed
        cmp     al, 7Fh
        je      .bits
        cbw
        add     ax, ax
        jnz     .offset
        inc     ax                      ; the cell's own attribute
.offset:
        add     ax, [bp + .F_P]
        xchg    ax, di
        mov     ax, di
        sub     ax, [bp + .F_START]
        cmp     ax, [bp + .F_SIZE]
        mov     ax, 0
        jae     .hash                   ; off the screen: 0
        mov     al, [es:di]
.hash:  add     ax, dx
        mov     di, 9E35h
        mul     di
        xchg    ax, dx
        jmp     .descriptor
.closed:
        mov     [bx], dx
        inc     bx
        inc     bx
        jmp     .context

.bits:  mov     [bp + .F_END], bx
        mov     [bp + .F_RET], si
        mov     es, [bp + .F_CSEG]
        mov     word [bp + .F_C0], 1
        mov     ax, [bp + .F_PLANE]
        sub     ax, .BASE + 2
        mov     [bp + .F_SET], ax
.bit:   mov     si, .BASE
        xor     cx, cx
        mov     bx, [bp + .F_SET]
.predict:
        lodsw
        add     ax, [bp + .F_C0]
        shl     ax, 1                   ; the counter: 2 (hash + c0)
        mov     [si + .SLOT - .BASE - 2], ax
        xchg    ax, di
        mov     ax, [es:di]
        and     al, 0F0h
        shr     ax, 1
        shr     ax, 1
        shr     ax, 1
        xchg    ax, di
        mov     ax, [di + .ST]
        mov     [si + .STR - .BASE - 2], ax
        imul    word [bx + si]
        add     cx, dx
        cmp     si, [bp + .F_END]
        jb      .predict
        cmp     cx, -2048
        jge     .low
        mov     cx, -2048
.low:   cmp     cx, 2047
        jle     .high
        mov     cx, 2047
.high:  shl     cx, 1
        mov     si, cx
        mov     ax, [si + .SQ0]      ; p
        push    ax
        mov     cl, 4
        shl     ax, cl
        mul     word [bp + .F_RANGE]     ; dx: the bound
        mov     di, [bp + .F_RANGE]
        mov     ax, [bp + .F_CODE]
        sub     ax, dx
        sbb     bx, bx                  ; -bit: below the bound is a 1
        jnc     .zero
        add     ax, dx                  ; a 1: the code stays (cf = 1 again),
        mov     di, dx                  ;   the range is the bound
        jmp     .coded
.zero:  sub     di, dx                  ; a 0: both lose the bound (cf = 0)
.coded: rcl     word [bp + .F_C0], 1
        and     bl, 0F0h
        mov     [bp + .F_MASK], bx
        and     bx, 1000h
        pop     dx
        sub     bx, dx
        mov     [bp + .F_ERR], bx
.norm:  test    di, di
        js      .normed
        shl     di, 1
        shl     byte [bp + .F_BITS], 1
        jnz     .shift
        push    ax
        lds     si, [bp + .F_SI]
        lodsb
        push    ss
        pop     ds
        mov     [bp + .F_SI], si
        stc
        rcl     al, 1
        mov     [bp + .F_BITS], al
        pop     ax
.shift: rcl     ax, 1
        jmp     .norm
.normed:
        mov     [bp + .F_CODE], ax
        mov     [bp + .F_RANGE], di

        mov     si, .STR
        mov     bx, [bp + .F_SET]
        mov     cx, [bp + .F_END]
        add     cx, .STR - .BASE
.weight:
        lodsw
        imul    word [bp + .F_ERR]
        add     [bx + si - (.STR - .BASE)], dx
        cmp     si, cx
        jb      .weight
        mov     si, .SLOT
        sub     cx, .STR - .SLOT
.counter:
        lodsw
        xchg    ax, di
        mov     ax, [es:di]
        mov     bx, ax
        and     bx, 15                  ; its count n
        shl     bx, 1
        add     bx, 3
        xor     ax, [bp + .F_MASK]       ; q: its distance from the bit
        push    ax
        xor     dx, dx
        shl     ax, 1
        rcl     dx, 1
        div     bx                      ; 2q / (2n + 3)
        pop     dx
        sub     dx, ax
        and     dl, 0F0h
        shr     bx, 1                   ; n + 1, at most 15
        cmp     bl, 16
        adc     bl, -1
        or      dl, bl
        xor     dx, [bp + .F_MASK]
        mov     [es:di], dx
        cmp     si, cx
        jb      .counter
        add     word [bp + .F_SET], 8
        test    byte [bp + .F_C0 + 1], 1
        jz      .bit

        mov     ax, [bp + .F_C0]         ; the byte, below a 1
        mov     es, [bp + .F_SCR]
        mov     di, [bp + .F_P]
        stosb
        inc     di
        mov     [bp + .F_P], di
        sub     di, [bp + .F_START]
        cmp     di, [bp + .F_SIZE]
        jb      .byte
        mov     ax, [bp + .F_START]
        mov     [bp + .F_P], ax          ; the characters from the first byte
        add     byte [bp + .F_PLANE], 64
        jmp     [bp + .F_RET]
