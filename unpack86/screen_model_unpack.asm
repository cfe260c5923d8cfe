; screen_model_unpack: the 8086 real-mode unpacker of a screen model stream
; (the stream scrpack writes in its model layout): a context-mixing model of the
; screen's bits with a binary range coder, the same integer steps as the
; screen_model library's unpacker, so that both give the same bytes. Include it
; with
;     %define SCREEN_MODEL_TABLES 2000h   ; or nothing: 1000h
;     %include "screen_model_unpack.asm"
; and call it near. docs/FORMAT.md describes the stream and the model.
;
; Size: 635 bytes, read off the assembled binary.
;
; Machine code: position-independent (only relative jumps and calls, the
; addresses it keeps are taken from the stack), entry at its first byte; nasm -f
; bin of this file gives the same bytes at any org for one SCREEN_MODEL_TABLES.
;
; Memory: 65,536 + 16,572 bytes from the segment CS + SCREEN_MODEL_TABLES
; (paragraphs; the default 1000h is the 64 KB after the program's own): 64 KB of
; counters, then 16 KB of tables and 188 bytes of weights and state in the next
; segment (CS + SCREEN_MODEL_TABLES + 1000h). It builds them at each call and
; touches no other memory than them, the screen and its stack.
;
; Expects:
;   DS:SI  the first byte of the stream
;   ES:DI  where the screen's first byte goes; the screen takes as many bytes as
;          the stream's first word says (any number of 160-byte rows, at most
;          408), within the ES segment
;   DF = 0 (cld)
; Returns / changes:
;   SI     just past the last stream byte read; DS and ES as they came
;   DI     past the screen's last byte
;   AX, BX, CX, DX, BP and the flags change; SP and the segment registers are
;          kept
; Stack: 6 bytes with its own return address.
; Time: about 2.4 s for an 80x25 screen at DOSBox cycles=fixed 3000.
;
; How it decodes: the attributes (odd offsets) first, then the characters, each
; byte from its top bit. For each byte a few contexts (the descriptors after
; each `call .plane`: screen offsets of known bytes, 2d for a byte d, +1 for a
; 0, 80h closing a context, 7Fh the list) are hashed into bases; each bit's
; counter is at base + 2 c0, its probability stretched, the stretches mixed by
; the plane's and bit's weights, squashed into p, and p splits the coder's
; range; then the weights learn from the error and the counters move towards
; the bit.

        cpu     8086

%ifndef SCREEN_MODEL_TABLES
%define SCREEN_MODEL_TABLES 1000h
%endif

; In the second segment of the memory:
SMU_ST          equ     0000h   ; stretch, 8x, by 2p (p = 0..4095)
SMU_SQ          equ     2000h   ; squash p, by 2 (x + 2048)
SMU_SQ0         equ     3000h   ; squash at x = 0
SMU_WT          equ     4000h   ; weights: plane * 64 + bit * 8 + 2 j
SMU_BASE        equ     4080h   ; the byte's contexts: their bases
SMU_SLOT        equ     4088h   ;   their counters' places for this bit
SMU_STR         equ     4090h   ;   their stretched probabilities
SMU_SI          equ     4098h   ; the stream: offset, then segment (lds)
SMU_SSEG        equ     409Ah
SMU_START       equ     409Ch   ; the screen's first offset
SMU_SIZE        equ     409Eh   ; its bytes
SMU_SCR         equ     40A0h   ; its segment
SMU_CODE        equ     40A2h   ; the coder: code, range, bit buffer
SMU_RANGE       equ     40A4h
SMU_BITS        equ     40A6h
SMU_CSEG        equ     40A8h   ; the counters' segment
SMU_P           equ     40AAh   ; the byte being decoded
SMU_DESC        equ     40ACh   ; the plane's descriptors
SMU_END         equ     40AEh   ; SMU_BASE + 2 contexts
SMU_RET         equ     40B0h   ; past the plane's descriptors
SMU_C0          equ     40B2h   ; 2 c0: the bits so far behind a leading 1, doubled
SMU_MASK        equ     40B4h   ; 0FFF0h after a 1, 0 after a 0
SMU_ERR         equ     40B6h
SMU_SET         equ     40B8h   ; the weights of this plane and bit
SMU_PLANE       equ     40BAh   ; 16 * plane

screen_model_unpack:
        lodsw                           ; the screen's byte count
        xchg    ax, bx
        lodsw
        xchg    al, ah                  ; the code's first 16 bits, high byte first
        xchg    ax, dx
        push    es
        push    di
        push    ds
        push    si
        mov     ax, cs
        add     ax, SCREEN_MODEL_TABLES
        xchg    ax, cx                  ; the counters' segment
        mov     ax, cx
        add     ax, 1000h
        mov     ds, ax
        mov     es, ax
        mov     di, SMU_SI
        pop     ax
        stosw                           ; SMU_SI
        pop     ax
        stosw                           ; SMU_SSEG
        pop     ax
        stosw                           ; SMU_START
        xchg    ax, bx
        stosw                           ; SMU_SIZE
        pop     ax
        stosw                           ; SMU_SCR
        xchg    ax, dx
        stosw                           ; SMU_CODE
        mov     ax, 0FFFFh
        stosw                           ; SMU_RANGE
        mov     al, 80h                 ; no bits yet
        stosw                           ; SMU_BITS
        xchg    ax, cx
        stosw                           ; SMU_CSEG

        ; squash: q = 2^23 (24 bits in dl:ax) loses 1/256 of itself per step
        mov     si, SMU_SQ0
        mov     di, si
        mov     dl, 80h
        xor     ax, ax
.squash:
        mov     bl, ah
        mov     bh, dl
        mov     cl, 4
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
        cmp     di, SMU_WT + 2
        jne     .squash

        ; stretch: for each p the first x whose squash reaches it, 8x
        xor     di, di
        mov     si, SMU_SQ
        xor     cx, cx
.stretch:
        cmp     [si], cx
        jae     .put
        inc     si
        inc     si
        jmp     .stretch
.put:   lea     ax, [si - SMU_SQ0]
        shl     ax, 1
        shl     ax, 1
        stosw
        inc     cx
        cmp     di, SMU_SQ
        jb      .stretch

        mov     di, SMU_WT
        mov     cx, 64
        mov     ax, 2500
        rep     stosw
        mov     es, [SMU_CSEG]
        xor     di, di
        mov     ch, 80h
        mov     ax, cx
        rep     stosw                   ; every counter: p = 1/2, no count

        mov     ax, [SMU_START]
        inc     ax
        mov     [SMU_P], ax             ; the attributes from the second byte
        mov     word [SMU_PLANE], 0
        call    .plane
        db      0FFh, 80h, 0B0h, 80h, 0FFh, 0FEh, 80h, 7Fh
        mov     ax, [SMU_START]
        mov     [SMU_P], ax             ; the characters from the first
        mov     word [SMU_PLANE], 16
        call    .plane
        db      0FFh, 80h, 0B0h, 80h, 00h, 80h, 00h, 0FFh, 0FEh, 80h, 7Fh
        mov     di, [SMU_P]
        mov     es, [SMU_SCR]
        lds     si, [SMU_SI]
        ret

.plane: pop     word [SMU_DESC]
.byte:  mov     si, [SMU_DESC]
        mov     es, [SMU_SCR]
        mov     bx, SMU_BASE
        mov     cx, [SMU_PLANE]
.context:
        inc     cx                      ; its number: 16 * plane + 1 + j
        mov     bp, cx
        xor     ax, ax
.hash:  add     ax, bp
        mov     dx, 9E35h
        mul     dx
        xchg    ax, bp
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
        add     ax, [SMU_P]
        xchg    ax, di
        mov     ax, di
        sub     ax, [SMU_START]
        cmp     ax, [SMU_SIZE]
        mov     ax, 0
        jae     .hash                   ; off the screen: 0
        mov     al, [es:di]
        jmp     .hash
.closed:
        and     bp, -2
        mov     [bx], bp
        inc     bx
        inc     bx
        jmp     .context

.bits:  mov     [SMU_END], bx
        mov     [SMU_RET], si
        mov     es, [SMU_CSEG]
        mov     word [SMU_C0], 2
        mov     ax, [SMU_PLANE]
        shl     ax, 1
        shl     ax, 1
        add     ax, SMU_WT
        mov     [SMU_SET], ax
.bit:   mov     si, SMU_BASE
        xor     bp, bp
        mov     bx, [SMU_SET]
        mov     cl, 3
.predict:
        lodsw
        add     ax, [SMU_C0]
        mov     [si + SMU_SLOT - SMU_BASE - 2], ax
        xchg    ax, di
        mov     ax, [es:di]
        and     al, 0F0h
        shr     ax, cl
        xchg    ax, di
        mov     ax, [di + SMU_ST]
        mov     [si + SMU_STR - SMU_BASE - 2], ax
        imul    word [bx + si - SMU_BASE - 2]
        add     bp, dx
        cmp     si, [SMU_END]
        jb      .predict
        cmp     bp, -2048
        jge     .low
        mov     bp, -2048
.low:   cmp     bp, 2047
        jle     .high
        mov     bp, 2047
.high:  shl     bp, 1
        mov     ax, [ds:bp + SMU_SQ0]   ; p
        push    ax
        mov     cl, 4
        shl     ax, cl
        mul     word [SMU_RANGE]        ; dx: the bound
        mov     ax, [SMU_CODE]
        sub     ax, dx
        jb      .one                    ; below the bound: a 1
        mov     [SMU_CODE], ax
        sub     [SMU_RANGE], dx         ; cf = 0
        jmp     .coded
.one:   mov     [SMU_RANGE], dx         ; cf = 1
.coded: sbb     bx, bx                  ; -bit
        shl     word [SMU_C0], 1
        sub     [SMU_C0], bx
        sub     [SMU_C0], bx
        and     bl, 0F0h
        mov     [SMU_MASK], bx
        pop     ax
        and     bx, 1000h
        sub     bx, ax
        mov     [SMU_ERR], bx
.norm:  test    byte [SMU_RANGE + 1], 80h
        jnz     .learn
        shl     word [SMU_RANGE], 1
        shl     byte [SMU_BITS], 1
        jnz     .shift
        push    ds
        lds     si, [SMU_SI]
        lodsb
        pop     ds
        mov     [SMU_SI], si
        stc
        rcl     al, 1
        mov     [SMU_BITS], al
.shift: rcl     word [SMU_CODE], 1
        jmp     .norm

.learn: mov     si, SMU_STR
        mov     bx, [SMU_SET]
        mov     cx, [SMU_END]
        add     cx, SMU_STR - SMU_BASE
.weight:
        lodsw
        imul    word [SMU_ERR]
        add     [bx + si - SMU_STR - 2], dx
        cmp     si, cx
        jb      .weight
        mov     si, SMU_SLOT
.counter:
        lodsw
        xchg    ax, di
        mov     ax, [es:di]
        mov     bx, ax
        and     bx, 15                  ; its count
        xor     ax, [SMU_MASK]          ; its distance from the bit
        push    ax
        xor     dx, dx
        shl     ax, 1
        rcl     dx, 1
        mov     cx, bx
        shl     cx, 1
        add     cx, 3
        div     cx                      ; 2q / (2n + 3)
        pop     cx
        sub     cx, ax
        and     cl, 0F0h
        cmp     bl, 15
        adc     bl, 0
        or      cl, bl
        xor     cx, [SMU_MASK]
        mov     [es:di], cx
        mov     ax, [SMU_END]
        add     ax, SMU_SLOT - SMU_BASE
        cmp     si, ax
        jb      .counter
        add     word [SMU_SET], 8
        test    byte [SMU_C0 + 1], 2
        jz      .bit

        mov     ax, [SMU_C0]
        shr     ax, 1                   ; the byte, below a 1
        mov     es, [SMU_SCR]
        mov     di, [SMU_P]
        stosb
        inc     di
        mov     [SMU_P], di
        sub     di, [SMU_START]
        cmp     di, [SMU_SIZE]
        jb      .byte
        jmp     [SMU_RET]
