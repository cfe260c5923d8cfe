; picture_adaptive_unpack: the 8086 real-mode unpacker of an adaptive picture
; stream (a VGA 320x200 picture of 256 colours and its palette): each pixel the
; one to its left, the one above, a match or a literal index, every decision
; coded with an adaptive 16-bit probability by a word-wise ANS coder; and
; picture_adaptive_palette, which sets the VGA DAC from the palette table.
; Include it and call them near. docs/FORMAT.md describes the stream.
;
; Size: 463 bytes, the unpacker 448 and the palette setter 15, read off the
;   assembled binary; the tests check it.
;
; Machine code: position-independent (only relative jumps and calls; the
; absolute addresses are its table's, below), entry at its first byte; 8086
; only, so it runs on an 8088, an 8086, a V20 and everything after them.
;
; picture_adaptive_unpack expects:
;   DS:SI  the first byte of the stream, all of it within the DS segment (a
;          picture of noise packs to more than a segment holds: it is no use)
;   ES     the pixels' segment: the picture goes to ES:0 to ES:63999, row by row
;          (A000h for the screen in mode 13h, or a buffer's segment)
;   DS:BX  the palette table, 768 bytes: R, G, B of each of the 256 entries,
;          0 to 63, as the DAC takes them; entries the stream leaves out are 0
;   DF = 0 (cld)
; Memory: its small table, 768 bytes at DS:PICTURE_ADAPTIVE_TABLE (a multiple
;   of 256; the default, 0F000h, leaves the 4 KiB above it to a .COM's stack),
;   and its trees, 132,608 bytes from the segment CS + PICTURE_ADAPTIVE_TREES
;   (paragraphs; the default 1000h is the 64 KiB after the program's own); it
;   sets both up at each call. Define either before the include to move it.
;   Neither may overlap the stream, the pixels or the palette table.
; Returns / changes:
;   SI     just past the last stream byte read: the stream holds its own end
;   the pixels and the palette table, and no other bytes but its tables
;   AX, BX, CX, DX, DI and the flags change; BP, SP and the segment registers
;   are kept
; Stack: 20 bytes with its own return address.
; Time: see docs/BENCHMARKS.md (DOSBox cycles=fixed 3000).
;
; How it reads: BP:CX is the coder's state x, first the stream's first two
; words (low word first). Each decision has a probability p (a 1 is p/65536
; likely); with s = x mod 65536 the decision is 1 when s < p, and x becomes
; p * (x >> 16) + s for a 1, (65536 - p) * (x >> 16) + s - p for a 0; when x
; is below 65536 it takes the next stream word in below it. Then p moves
; toward the decision: p - (p >> r) after a 0; after a 1 its complement
; 65535 - p moves so; r is 5 for the flags and codes, 3 for the trees. Every
; p starts at 8000h, the trees' at 8080h.
; The palette: for each entry from 0 to 255 a flag "used" (its context the
; previous entry's flag), and after the flag of a used entry its R, G and B as
; the difference (modulo 64) from the previous used entry's, each channel a
; tree of 6 bits. Then each pixel, with its left neighbour L, the one above A
; and the context of five agreements (L = A, A = above-right, L = above-left,
; A = above-left, L = the one before L; in the first row and at the first
; pixel of the second A is L, 0 at the first pixel, and the context 1Eh): 1 if
; it is L; else (when A differs from L) 1 if it
; is A; else a match flag: 0 for a literal, its rank among the used entries
; from L's tree (as many bits as the ranks need, at least 1), 1 for
; a match: 1 if its offset is the last match's (32768 before any),
; else an Elias-gamma offset in pixels, then an Elias-gamma length.

        cpu     8086

%ifndef PICTURE_ADAPTIVE_TABLE
%define PICTURE_ADAPTIVE_TABLE 0F000h
%endif
%if (PICTURE_ADAPTIVE_TABLE) & 0FFh
%error "PICTURE_ADAPTIVE_TABLE must be a multiple of 256"
%endif
%ifndef PICTURE_ADAPTIVE_TREES
%define PICTURE_ADAPTIVE_TREES 1000h
%endif

%define PA_TABLE PICTURE_ADAPTIVE_TABLE
%define PA_REPEAT PA_TABLE + 256        ; the repeat flag
%define PA_LAST PA_TABLE + 258          ; the last match's offset, 8000h first
%define PA_OFFSET PA_TABLE + 260        ; the gamma codes: step k's flag at
%define PA_LENGTH PA_TABLE + 324        ; base + 4k, its bit at base + 4k + 2
%define PA_USED PA_TABLE + 388          ; entry used, after one unused / used
%define PA_PREVIOUS PA_TABLE + 392      ; the previous used entry's R, G, B
%define PA_ENTRY PA_TABLE + 396         ; the palette entry (a byte)
%define PA_COUNT PA_TABLE + 399         ; 80h + the used entries before it
%define PA_FILLED 201                   ; words from PA_TABLE set to 8000h
%define PA_TREES PA_TABLE + 402         ; the trees' segment
%define PA_START PA_TABLE + 404         ; 256 >> the bits of a rank
%define PA_RANKS PA_TABLE + 512         ; the used entries, by rank

picture_adaptive_unpack:
        push    bp
        push    es
        push    bx                      ; the palette table
        push    ds
        pop     es
        mov     di, PA_TABLE            ; the small table, all 8000h: even odds;
        mov     cx, PA_FILLED           ; the previous entry's R, G, B 0 or 80h
        mov     ax, 8000h               ; (0 modulo 64), the entry number 0
        rep     stosw
        mov     bp, cs
        add     bp, PICTURE_ADAPTIVE_TREES
        mov     [PA_TREES], bp
        mov     dx, 259                 ; 256 literal trees, 3 channel trees,
        mov     al, 80h                 ; all 8080h
.trees: mov     es, bp
        xor     di, di
        mov     ch, 2                   ; CX = 512
        rep     stosb
        add     bp, 32
        dec     dx
        jnz     .trees
        push    ds                      ; ES = DS for the palette table
        pop     es
        lodsw
        xchg    ax, cx                  ; the coder's state, low word
        lodsw
        xchg    ax, bp                  ; high word

        pop     di                      ; the palette table; for each entry
        mov     bx, PA_USED             ; whether it is used, and if so its
.entry: call    .flag                   ; R, G, B and its rank
        mov     bl, PA_USED & 0FFh      ; the next flag's context: after unused
        jnc     .unused
        inc     bx                      ; after used
        inc     bx
        push    bx
        mov     bx, [PA_COUNT]          ; from 80h: the word's fill is 0080h
        mov     al, [PA_ENTRY]
        mov     [bx+PA_RANKS-80h], al
        inc     word [PA_COUNT]
        mov     ax, 256                 ; R's tree
.channel:
        push    ax
        mov     bl, 4                   ; a tree of 6 bits
        call    .tree
        pop     bx
        add     al, [bx+PA_PREVIOUS-256]
        and     al, 63
        mov     [bx+PA_PREVIOUS-256], al
        stosb
        inc     bx
        xchg    ax, bx
        cmp     ax, 259
        jb      .channel
        pop     bx
        jmp     short .next
.unused:xor     ax, ax                  ; R, G, B of an entry not used: 0
        stosw
        stosb
.next:  inc     byte [PA_ENTRY]
        jnz     .entry
        mov     ax, [PA_COUNT]          ; the ranks' bits: 256 >> bits starts a tree
        sub     ax, 81h                 ; the last rank
        mov     bl, 128
.bits:  shr     ax, 1
        jz      .start
        shr     bl, 1
        jmp     .bits
.start: mov     [PA_START], bl

        pop     es                      ; the pixels
        push    es
        xor     di, di
.pixel: mov     bx, PA_TABLE            ; the flags of context 0
        cmp     di, 321
        jae     .inside
        xor     ax, ax
        mov     bl, 0F0h                ; the first row: context 1Eh, A is L,
        or      di, di                  ; 0 at the first pixel
        jz      .first
        es mov  al, [di-1]
.first: mov     ah, al
        jmp     short .flags
.inside:es mov  ax, [di-2]              ; AL the one before L, AH L
        es mov  dx, [di-321]            ; DL above-left, DH above
        cmp     ah, dh
        jne     .c1
        or      bl, 80h
.c1:    es cmp  dh, [di-319]
        jne     .c2
        or      bl, 40h
.c2:    cmp     ah, dl
        jne     .c3
        or      bl, 20h
.c3:    cmp     dh, dl
        jne     .c4
        or      bl, 10h
.c4:    cmp     al, ah
        jne     .c5
        or      bl, 8
.c5:    mov     al, ah                  ; AL: L, AH: A
        mov     ah, dh
.flags: call    .flag                   ; the left one?
        jc      .put
        inc     bx
        inc     bx
        cmp     al, ah
        je      .nota                   ; the one above is the left one
        call    .flag                   ; the one above?
        jnc     .nota
        mov     al, ah
.put:   stosb
.later: cmp     di, 64000
        jb      .pixel
        pop     es
        pop     bp
        ret

.nota:  inc     bx
        inc     bx
        call    .flag                   ; a match?
        jc      .match
        mov     ah, 0
        mov     bl, [PA_START]          ; L's tree
        call    .tree
        mov     bx, PA_RANKS            ; the rank's entry
        xlat
        jmp     short .put

.match: push    di
        mov     bx, PA_REPEAT
        call    .flag
        jc      .length                 ; the last match's offset
        mov     bl, PA_OFFSET & 0FFh
        call    .gamma
        mov     [PA_LAST], di
.length:mov     bx, PA_LENGTH
        call    .gamma
        xchg    ax, di
        pop     di
        push    cx
        push    si
        xchg    ax, cx                  ; the length
        mov     si, di
        sub     si, [PA_LAST]
        push    ds
        push    es
        pop     ds
        rep     movsb
        pop     ds
        pop     si
        pop     cx
        jmp     .later

; An Elias-gamma code, its probabilities from BX: DI the value.
.gamma: mov     di, 1                   ; its leading 1
.more:  call    .flag                   ; a further bit?
        jnc     .ret
        inc     bx
        inc     bx
        call    .flag
        adc     di, di
        inc     bx
        inc     bx
        jmp     .more

; A tree of AX (its number), BL 1 for 8 bits, 4 for 6: AL the value.
.tree:  push    es
        push    di
        push    cx
        mov     cl, 5                   ; 32 paragraphs a tree
        shl     ax, cl
        pop     cx
        add     ax, [PA_TREES]
        mov     es, ax
        mov     bh, 0
.node:  es mov  al, [bx]                ; its probability: low byte, high page
        es mov  ah, [bx+100h]
        mov     di, ax
        call    .decide
        mov     ax, di                  ; p - p / 8, or the same of 65535 - p
        xor     ax, dx
        shr     ax, 1
        shr     ax, 1
        shr     ax, 1
        xor     ax, dx
        sub     di, ax
        add     di, dx                  ; CF: the decision
        xchg    ax, di
        es mov  [bx], al
        es mov  [bx+100h], ah
        adc     bl, bl                  ; the child; the leading 1 out at the leaf
        jnc     .node
        xchg    ax, bx
        pop     di
        pop     es
.ret:   ret

; A decision with the probability at DS:BX, moved by 1/32: CF the decision;
; AX is kept.
.flag:  push    ax
        mov     ax, [bx]
        call    .decide
        mov     ax, [bx]                ; p - p / 32, or the same of 65535 - p
        xor     ax, dx
        push    cx
        mov     cl, 5
        shr     ax, cl
        pop     cx
        xor     ax, dx
        sub     [bx], ax
        add     [bx], dx                ; CF: the decision
        pop     ax
        ret

; The decision of probability AX: DX all ones for a 1, 0 for a 0; the coder's
; state BP:CX moves on, and takes in the next stream word when it is below 65536.
.decide:cmp     cx, ax                  ; CF: s < p, a 1
        pushf
        jc      .one
        sub     cx, ax                  ; s - p
        neg     ax                      ; 65536 - p
.one:   mul     bp                      ; p or 65536 - p, times x >> 16
        add     ax, cx
        adc     dx, 0
        jnz     .keep
        xchg    ax, dx                  ; below 65536: the next word in below
        lodsw
.keep:  xchg    ax, cx
        mov     bp, dx
        popf
        sbb     dx, dx
        ret

; picture_adaptive_palette: sets the 256 DAC entries from the palette table at
; DS:SI (768 bytes, R, G, B of each, 0 to 63). SI is advanced by 768; AX, CX, DX
; and the flags change. Stack: its return address.
picture_adaptive_palette:
        mov     dx, 3C8h
        xor     ax, ax
        out     dx, al                  ; from entry 0
        inc     dx
        mov     cx, 768
.dac:   lodsb
        out     dx, al
        loop    .dac
        ret
